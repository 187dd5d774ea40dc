#pragma once
// The help pages of the five programs (tools/common/help.h), in one library so that each program
// prints its own and the build writes all five manual pages from them (tools/manpages).

#include <vector>

#include "tools/common/help.h"

namespace pravec::tools {

const HelpPage& SheetHelp();
const HelpPage& BatchHelp();
const HelpPage& ReportHelp();
const HelpPage& DemoHelp();
const HelpPage& HostHelp();

// The pages of every program, for the manual pages.
std::vector<const HelpPage*> AllHelpPages();

// What the programs that open an installation share: the options that open it, followed by
// `more`; where dbconfig.ini is looked up.
std::vector<HelpItem> withInstallationOptions(std::vector<HelpItem> more);
extern const HelpItem kConfigurationVariableItem;
extern const HelpItem kFirebirdLockItem;
extern const std::vector<HelpItem> kConfigurationFiles;

}  // namespace pravec::tools
