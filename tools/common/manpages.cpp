// pravec-manpages FOLDER VERSION DATE: writes the manual page of each program into FOLDER as
// PROGRAM.1, from the same help page that the program's --help prints. Run by the build.

#include <fstream>
#include <iostream>

#include "tools/common/help_pages.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "uso: pravec-manpages PASTA VERSÃO DATA\n";
        return 2;
    }
    for (const pravec::tools::HelpPage* page : pravec::tools::AllHelpPages()) {
        const std::string path = std::string(argv[1]) + "/" + std::string(page->program) + ".1";
        std::ofstream out(path, std::ios::binary);
        out << pravec::tools::manPage(*page, argv[2], argv[3]);
        if (!out.flush()) {
            std::cerr << "pravec-manpages: não foi possível escrever " << path << '\n';
            return 1;
        }
    }
    return 0;
}
