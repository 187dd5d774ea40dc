#include "batch/cell_reader.h"

#include <cstdio>

namespace pravec::batch {

bool CelulaVazia(const CellValue& v) {
    if (const double* d = std::get_if<double>(&v))
        return *d == 0;
    if (const std::string* s = std::get_if<std::string>(&v))
        return s->empty();
    return true;
}

std::string cellText(const CellValue& v) {
    if (const std::string* s = std::get_if<std::string>(&v))
        return *s;
    const double* d = std::get_if<double>(&v);
    if (!d)
        return {};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", *d);
    std::string text(buffer);
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }
    return text;
}

}  // namespace pravec::batch
