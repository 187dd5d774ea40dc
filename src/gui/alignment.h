#pragma once
// The Qt alignment of a toolkit alignment: the text placed across as the control asks, and
// centred down.

#include <Qt>

#include "toolkit/control.h"

namespace pravec::gui {

inline Qt::Alignment qtAlignment(toolkit::Alignment a) {
    switch (a) {
        case toolkit::Alignment::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case toolkit::Alignment::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case toolkit::Alignment::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace pravec::gui
