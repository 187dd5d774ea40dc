/*
 * Parses argument lists without starting the host: a valid list yields options, a bad one yields
 * no options but an error text. That text must not repeat what was typed, since a stray value may
 * be a password.
 */
#include <gtest/gtest.h>

#include "options.h"

namespace {

using Args = std::vector<std::string>;

TEST(HostOptions, FillTheLoginAndPickTheModule) {
    const zeph::ParsedOptions parsed =
        zeph::parseOptions({"--database", "db/loja.fdb", "--user", "SYSDBA", "--password-stdin",
                            "--plugins", "/opt/zeph", "--open", "Pravec"});
    ASSERT_TRUE(parsed.options);
    const zeph::Options& o = *parsed.options;
    EXPECT_EQ(o.database, "db/loja.fdb");
    EXPECT_EQ(o.user, "SYSDBA");
    EXPECT_TRUE(o.passwordFromStdin);
    EXPECT_EQ(o.plugins, std::filesystem::path("/opt/zeph"));
    EXPECT_EQ(o.open, "Pravec");

    const zeph::ParsedOptions none = zeph::parseOptions({});
    ASSERT_TRUE(none.options);
    // Without --plugins the folder stays unset, which differs from an empty path.
    EXPECT_FALSE(none.options->plugins);
    EXPECT_FALSE(none.options->passwordFromStdin);
}

TEST(HostOptions, RefuseAPasswordOrAStrayValueWithoutRepeatingIt) {
    // The secret comes as a separate value, after an equals sign, as a stray word and under a
    // misspelt option; the last case lacks its value.
    for (const Args& args :
         {Args{"--password", "s3cr3t"}, Args{"--password=s3cr3t"},
          Args{"--user", "SYSDBA", "s3cr3t"}, Args{"--passwd=s3cr3t"}, Args{"--database"}}) {
        SCOPED_TRACE(args.front());
        const zeph::ParsedOptions parsed = zeph::parseOptions(args);
        EXPECT_FALSE(parsed.options);
        EXPECT_FALSE(parsed.error.empty());
        EXPECT_EQ(parsed.error.find("s3cr3t"), std::string::npos) << parsed.error;
    }
}

}  // namespace
