# Writes OUTPUT, a C++ source that holds the schema files of db/ as the text constants that
# schema.h declares. Run at build time: cmake -DSTORE=... -DSUPPORT=... -DOUTPUT=... -P <this>
file(READ ${STORE} store)
file(READ ${SUPPORT} support)
foreach(text store support)
  if(${text} MATCHES "\\)pravec_sql\"")
    message(FATAL_ERROR "${${text}} holds the raw string delimiter")
  endif()
endforeach()
file(WRITE ${OUTPUT}.tmp
  "// Generated from db/store.sql and db/support.sql by embed_sql.cmake.\n"
  "#include \"schema.h\"\n\n"
  "namespace pravec::demo {\n\n"
  "const std::string_view kStoreSchema = R\"pravec_sql(${store})pravec_sql\";\n\n"
  "const std::string_view kSupportSchema = R\"pravec_sql(${support})pravec_sql\";\n\n"
  "}  // namespace pravec::demo\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
