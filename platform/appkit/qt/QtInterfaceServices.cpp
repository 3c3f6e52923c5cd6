/*
 * Installs the Qt implementations behind menus, open panels and URL opening, and removes them
 * again.
 */
#include "platform/appkit/qt/QtInterfaceServices.h"

#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/qt/QtMenuPresenter.h"
#include "platform/appkit/qt/QtOpenPanelPresenter.h"

#include <QDesktopServices>
#include <QUrl>

namespace zkv::qt {

void QtInterfaceServices::install() {
    MenuPresenter::install(std::make_unique<QtMenuPresenter>());
    OpenPanelPresenter::install(std::make_unique<QtOpenPanelPresenter>());
    NSWorkspace::setURLOpener([](const std::string& url) {
        // The URL is parsed in strict mode, and the opener returns whether QDesktopServices opened
        // it.
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    });
}

void QtInterfaceServices::uninstall() {
    // Each installer gets null, which undoes what install set.
    MenuPresenter::install(nullptr);
    OpenPanelPresenter::install(nullptr);
    NSWorkspace::setURLOpener(nullptr);
}

} // namespace zkv::qt
