// Runs an NSOpenPanel as a QFileDialog: the desktop's own dialog where its platform theme offers
// one, Qt's dialog elsewhere (a bare X server, the offscreen platform of the tests).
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
    // What a person reads for the files of one extension: "HEIC photos", "MP4 files".
    static QString kindName(const std::string& extension);
    // One filter of the allowed types, named and with their patterns: "HEIC photos (*.[hH][eE][iI][cC])".
    static QStringList nameFilters(const NSOpenPanel& panel);
};

} // namespace zkv::qt
