// The five exports of libpravec.so and the handshake back to the host.

#include <dlfcn.h>

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/renderer.h"
#include "mainwindow/form_principal.h"
#include "platform/error.h"
#include "platform/hoststring.h"
#include "platform/olestr.h"
#include "plugin/exports.h"
#include "toolkit/application.h"

#define PRAVEC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using pravec::mainwindow::TFormPrincipal;

// The plug-in's own toolkit instance, made on the first CallProc.
pravec::toolkit::Application& application() {
    static pravec::toolkit::Application* app = [] {
        pravec::gui::ensureQtApplication();
        auto* a = new pravec::toolkit::Application;  // lives as long as the process
        pravec::gui::attach(*a);
        return a;
    }();
    return *app;
}

// A main window and the Qt window that shows it, owned by the host's component: when that is
// destroyed, so are they (the Qt window first, then the window it shows).
class OwnedWindow : public QObject {
  public:
    OwnedWindow(QObject* owner, std::unique_ptr<TFormPrincipal> window)
        : QObject(owner),
          window_(std::move(window)),
          widget_(pravec::gui::createWindow(window_->form())) {}
    ~OwnedWindow() override { widget_.reset(); }

    TFormPrincipal& window() { return *window_; }

  private:
    std::unique_ptr<TFormPrincipal> window_;
    std::unique_ptr<QWidget> widget_;
};

std::int32_t storedLibId = 0;

// Tells the host that the plug-in has opened its window, through the executable's own export
// SetLibOpen. Silent on every failure: a host without the export simply is not told.
void notifyHost(std::int32_t libId) noexcept {
    void* self = dlopen(nullptr, RTLD_LAZY);
    if (!self)
        return;
    if (void* symbol = dlsym(self, "SetLibOpen")) {
        reinterpret_cast<HostSetLibOpenFn>(symbol)(libId);
    }
    dlclose(self);
}

void storeOleString(char16_t** result, std::string_view text) {
    if (!result)
        return;
    OleStrFree(*result);
    *result = OleStrFromUtf8(text.data(), text.size());
}

}  // namespace

PRAVEC_EXPORT void Description(char16_t** result) {
    storeOleString(result, "Pravec");
}

PRAVEC_EXPORT void Category(char16_t** result) {
    storeOleString(result, "Cálculos");
}

PRAVEC_EXPORT std::int32_t SelectIcon() {
    return 1;
}

PRAVEC_EXPORT std::int32_t CategoryIcon() {
    return 1;
}

PRAVEC_EXPORT void CallProc(const char* caption, void* owner, std::int32_t libId,
                            std::int32_t /*reserved1*/, const char* databaseName,
                            const char* userName, const char* password, const char* /*reserved2*/) {
    using pravec::platform::hostStringView;
    pravec::toolkit::Application& app = application();
    try {
        // Without a component of its own the window belongs to the application.
        QObject* parent = owner ? static_cast<QObject*>(owner) : static_cast<QObject*>(qApp);
        auto* owned = new OwnedWindow(parent, std::make_unique<TFormPrincipal>(app));
        storedLibId = libId;
        notifyHost(storedLibId);
        owned->window().open(
            std::string(hostStringView(caption)), std::string(hostStringView(databaseName)),
            std::string(hostStringView(userName)), std::string(hostStringView(password)));
    } catch (const pravec::Error& e) {
        app.dialogs().message(e.what(), pravec::toolkit::MessageType::Information,
                              pravec::toolkit::Buttons::Ok, {}, pravec::toolkit::Button::Ok);
    }
}
