#pragma once
// Whether the renderer shows a window's texts whole at the font it uses: measured with the
// widgets' own font metrics and the style's margins, not by looking at a picture.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <algorithm>
#include <string>
#include <vector>

#include "gui/form_view.h"

namespace pravec::gui::test {

// The controls of a shown form whose text does not fit: a label's text wider than the label, a
// button's beside its margins, a check box's beside its mark, a choice box's items in its text
// field, a grid's column title (bold, as the header shows the current column) beside the
// header's margins. Each as "name: text (width it needs > width it has)".
inline std::vector<std::string> cutTexts(const FormView& view) {
    std::vector<std::string> cut;
    const QStyle* style = QApplication::style();
    for (const auto& c : view.form().controls()) {
        QWidget* w = view.widgetOf(*c);
        if (!w || !w->isVisibleTo(view.window()))
            continue;
        auto fits = [&](const QString& text, int room) {
            const int needs = QFontMetrics(w->font()).horizontalAdvance(text);
            if (!text.isEmpty() && needs > room)
                cut.push_back(c->name() + ": " + text.toStdString() + " (" + std::to_string(needs) +
                              " > " + std::to_string(room) + ")");
        };
        if (auto* label = qobject_cast<QLabel*>(w)) {
            fits(label->text(), label->contentsRect().width() - std::max(0, label->indent()));
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            fits(box->text(), box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth) -
                                  style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            fits(radio->text(), radio->width() -
                                    style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) -
                                    style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            fits(button->text(), button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.frame = combo->hasFrame();
            const int room = style
                                 ->subControlRect(QStyle::CC_ComboBox, &option,
                                                  QStyle::SC_ComboBoxEditField, combo)
                                 .width();
            for (int i = 0; i < combo->count(); ++i)
                fits(combo->itemText(i), room);
        } else if (auto* table = qobject_cast<QTableView*>(w)) {
            QFont bold = table->horizontalHeader()->font();
            bold.setBold(true);
            const int margins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin);
            for (int col = 0; col < table->model()->columnCount(); ++col) {
                const QString title = table->model()->headerData(col, Qt::Horizontal).toString();
                if (!table->isColumnHidden(col) &&
                    QFontMetrics(bold).horizontalAdvance(title) + margins > table->columnWidth(col))
                    cut.push_back(c->name() + ": " + title.toStdString());
            }
        }
    }
    return cut;
}

}  // namespace pravec::gui::test
