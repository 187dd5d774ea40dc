#include "batch/cell_reader.h"

namespace pravec::batch {

bool CelulaVazia(const workbook::CellValue& v) {
    switch (v.kind) {
        case workbook::CellValue::Kind::Number:
            return v.number == 0;
        case workbook::CellValue::Kind::Text:
            return v.text.empty();
        case workbook::CellValue::Kind::Empty:
            break;
    }
    return true;
}

}  // namespace pravec::batch
