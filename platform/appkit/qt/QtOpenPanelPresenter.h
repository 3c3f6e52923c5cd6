// Runs an NSOpenPanel as Qt's own file dialog (not the desktop's), so that it behaves the same
// everywhere and tests can drive it.
#pragma once

#include "platform/appkit/NSOpenPanel.h"

#include <QString>
#include <QStringList>

namespace zkv::qt {

class QtOpenPanelPresenter final : public OpenPanelPresenter {
public:
    std::optional<std::vector<std::string>> run(const NSOpenPanel& panel) override;

    // "*.heic" in any letter case: "*.[hH][eE][iI][cC]".
    static QString anyCasePattern(const std::string& extension);
    static QStringList nameFilters(const NSOpenPanel& panel);
};

} // namespace zkv::qt
