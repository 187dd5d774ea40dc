#pragma once
// The dialogs shown with Qt: message boxes with Portuguese buttons and the icon of their type,
// the input box, the open-file dialog and modal forms. Each is parented to the active window.

#include <QString>
#include <string_view>

#include "toolkit/dialogs.h"

namespace pravec::gui {

class QtDialogs : public toolkit::Dialogs {
  public:
    toolkit::Button message(const std::string& text, toolkit::MessageType type,
                            toolkit::Buttons buttons, const std::string& title,
                            toolkit::Button defaultButton) override;
    std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                        const std::string& value) override;
    std::optional<std::filesystem::path> openFile(const std::string& title,
                                                  const std::string& filter,
                                                  const std::filesystem::path& folder) override;
    toolkit::ModalResult showModal(toolkit::Form& form) override;
    std::optional<std::size_t> popupMenu(const std::vector<std::string>& items,
                                         const toolkit::Control& below) override;
};

// A filter of "Description|*.ext;*.ext2|..." pairs as a Qt file dialog's name filter:
// "Planilhas|*.xls;*.xlsx|Todos|*.*" -> "Planilhas (*.xls *.xlsx);;Todos (*.*)".
QString qtFileFilter(std::string_view filter);

}  // namespace pravec::gui
