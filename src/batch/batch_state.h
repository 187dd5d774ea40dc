#pragma once
// What of the batch outlives its windows: the flags that a batch window leaves for the run, and
// the list folder with the working list that every closing batch window writes.

#include <filesystem>
#include <string>

namespace pravec::batch {

// State of the batch that outlives its windows: one instance for as long as the library is
// loaded (LibraryBatchFlags), handed to every batch window.
struct BatchFlags {
    bool LoteExecutar = false;       // the window was last closed with "Executar"
    bool LoteAplicarPrecos = false;  // the list carries prices that the run is to apply
    std::string UltimaPlanilha;      // the last imported spreadsheet, empty until the first
};
BatchFlags& LibraryBatchFlags();

// The list folder (ListaCalculo in the user's home folder), made when it is missing; raises an
// Error naming it when it cannot be made.
std::filesystem::path ListFolder();
// The working list in the list folder, which every closing batch window writes.
inline constexpr const char* kWorkingListFile = "CalcTemp.xml";

}  // namespace pravec::batch
