#include "platform/appkit/qt/QtOpenPanelPresenter.h"

#include <QApplication>
#include <QFileDialog>

namespace zkv::qt {

QString QtOpenPanelPresenter::anyCasePattern(const std::string& extension) {
    QString pattern = "*.";
    for (QChar c : QString::fromStdString(extension)) {
        if (c.isLetter()) {
            pattern += QString("[%1%2]").arg(c.toLower()).arg(c.toUpper());
        } else if (c == '[' || c == ']' || c == '*' || c == '?') {
            pattern += QString("[%1]").arg(c);
        } else {
            pattern += c;
        }
    }
    return pattern;
}

QStringList QtOpenPanelPresenter::nameFilters(const NSOpenPanel& panel) {
    if (panel.allowedFileTypes().empty() || !panel.canChooseFiles()) {
        return {};
    }
    QStringList patterns;
    for (const std::string& type : panel.allowedFileTypes()) {
        patterns << anyCasePattern(type);
    }
    return {QString("(%1)").arg(patterns.join(' '))};
}

std::optional<std::vector<std::string>> QtOpenPanelPresenter::run(const NSOpenPanel& panel) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(panel.title()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setSizeGripEnabled(panel.showsResizeIndicator());
    dialog.setOption(QFileDialog::ReadOnly, !panel.canCreateDirectories());
    if (panel.canChooseDirectories() && !panel.canChooseFiles()) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(panel.allowsMultipleSelection() ? QFileDialog::ExistingFiles
                                                           : QFileDialog::ExistingFile);
    }
    if (QStringList filters = nameFilters(panel); !filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const QString& path : dialog.selectedFiles()) {
        paths.push_back(path.toStdString());
    }
    return paths;
}

} // namespace zkv::qt
