#pragma once
// List files: the batch list in the XML data packet of the client dataset that the lists have
// always been kept in, so that the files of years past and those of other programs open here
// and ours open there.
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0">
//     <METADATA><FIELDS><FIELD attrname="Codigo" fieldtype="i4"/>
//       <FIELD attrname="Produto" fieldtype="string" WIDTH="60"/> ... </FIELDS><PARAMS/></METADATA>
//     <ROWDATA><ROW Codigo="1000001" Produto="PARAFUSO" Preco2="12.5"/> ... </ROWDATA>
//   </DATAPACKET>
//
// One FIELD per field of the record, in its order (i4 integers, r8 floats, string texts with
// their WIDTH); one ROW per row, whose attributes carry the non-empty values (floats with a
// decimal point). We write UTF-8 and say so.
//
// Reading takes what other writers do as well: texts in the Windows-1252 code page when the bytes
// are not valid UTF-8 or the XML declaration names another encoding (UTF-16 with its byte order
// mark is read too); fields found by name, in any order, a field the file lacks left empty and
// one the record lacks ignored; and a change log: a row's RowState attribute 1 marks the original
// of a row changed later, followed by a RowState 8 row holding only the changed values (an empty
// attribute there empties the field; it may follow an added row as well), 2 a deleted row (whose
// modification goes with it) and 4 an added one. The list a file holds is its rows as they
// stand after those changes.
//
// Reading refuses a file beyond what a list is (256 MB, 200 000 rows) with a message that says
// so, before it reads it (or as it reads it, when its size is not known beforehand) or as it
// comes to the row too many, and XML with a document type declaration (no list has one; entity
// bombs do).
//
// Cost: the file is read twice, in pieces: once to tell its code page and count its rows, then
// pulled through libxml2's reader, no tree of it built and its bytes never held whole; the rows
// are reserved at once. A list costs its rows (see ListRecord). It is written into a new file
// that then takes the old one's place, so that a failed write leaves the old file whole.

#include <filesystem>
#include <vector>

#include "batch/list_record.h"

namespace pravec::batch {

// Writes the rows to `path`, replacing the file there. Raises an Error naming the file when it
// cannot be written.
void SaveListFile(const std::vector<ListRecord>& rows, const std::filesystem::path& path);

// Reads the rows of a list file. Raises an Error naming the file when it cannot be read or is no
// list file.
std::vector<ListRecord> LoadListFile(const std::filesystem::path& path);

}  // namespace pravec::batch
