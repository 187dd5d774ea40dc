/*
 * Looks up parts of an import layout: a price column by number, a product's table by its code, and
 * whether a table uses rule 2.
 */
#include "batch/import_layout.h"

namespace pravec::batch {

// Any i outside 1 to 5, so 0 or 7 as well as 6, gives ColPreco6.
const std::string& TTabela::ColPreco(int i) const {
    switch (i) {
        case 1:
            return ColPreco1;
        case 2:
            return ColPreco2;
        case 3:
            return ColPreco3;
        case 4:
            return ColPreco4;
        case 5:
            return ColPreco5;
        default:
            return ColPreco6;
    }
}

const TTabela& ImportLayout::TabelaDoCodigo(int code) const {
    // The division drops the last six digits: 5 999 999 gives 5, but 10 000 000 gives 10 and falls
    // to TabNormal.
    switch (code / 1000000) {
        case 5:
            return Tab50000;
        case 6:
            return Tab60000;
        case 7:
            return Tab70000;
        case 8:
            return Tab80000;
        case 9:
            return Tab90000;
        default:
            return TabNormal;
    }
}

bool ImportLayout::Previous() const {
    for (const TTabela* t : {&TabNormal, &Tab50000, &Tab60000, &Tab70000, &Tab80000, &Tab90000}) {
        if (t->RegraPrecoCalculo == 2)
            return true;
    }
    return false;
}

}  // namespace pravec::batch
