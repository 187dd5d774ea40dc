#pragma once
// The import layout of the batch window: which spreadsheet column holds what, per price table,
// as config_columns.ini keeps it. A column letter that is empty is not imported. A new batch
// window starts with an empty layout (header row and worksheet 0) until the file is read.

#include <string>

namespace pravec::batch {

// One price table's layout.
struct TTabela {
    std::string ColPreco1, ColPreco2, ColPreco3, ColPreco4, ColPreco5, ColPreco6;
    std::string ColEntraSaiTabela;  // the "S"/"N" table value
    bool EntraTabela = false;
    bool TemPrecos = false;     // some ColPreco letter is not blank
    int RegraPrecoCalculo = 0;  // 0 "Cálculo", 1 "Individual", 2 "Preço Anterior", -1 none chosen
    std::string ColQuantidade;

    // ColPreco1 ... ColPreco6 by number.
    const std::string& ColPreco(int i) const;
};

struct ImportLayout {
    int LinhaCabecalho = 0;
    int NumeroAba = 0;
    std::string ColCodigo, ColEmpresa, ColOrigem;
    std::string ColFlag1, ColFlag2, ColFlag3, ColFlag4, ColFlag5, ColFlag6;
    std::string ColABC;
    std::string ColCompras1, ColCompras2, ColCompras3;
    std::string ColObs;
    TTabela TabNormal, Tab50000, Tab60000, Tab70000, Tab80000, Tab90000;

    // The layout of a product's table, by its code: 1 000 000 to 4 999 999 (and any code outside
    // the promotion ranges) TabNormal, 5 000 000 to 5 999 999 Tab50000, and so on to Tab90000.
    const TTabela& TabelaDoCodigo(int code) const;
    // Some table takes its previous prices (rule 2).
    bool Previous() const;
};

}  // namespace pravec::batch
