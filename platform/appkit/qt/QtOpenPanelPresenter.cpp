/*
 * Runs an NSOpenPanel's settings through a QFileDialog and returns the chosen paths, or none when
 * the dialog is cancelled or destroyed. The panel's allowed types become one name filter whose
 * glob patterns match the extensions in any letter case.
 */
#include "platform/appkit/qt/QtOpenPanelPresenter.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <algorithm>
#include <array>

namespace zkv::qt {

QString QtOpenPanelPresenter::anyCasePattern(const std::string& extension) {
    QString pattern = "*.";
    for (QChar c : QString::fromStdString(extension)) {
        // Letters become two-case bracket classes, and glob characters go inside brackets so they
        // match literally: "mp4" gives "*.[mM][pP]4".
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

QString QtOpenPanelPresenter::kindName(const std::string& extension) {
    static constexpr std::array<const char*, 5> kPhotoExtensions{"heic", "heif", "jpeg", "jpg", "png"};
    QString lower = QString::fromStdString(extension).toLower();
    // The comparison is on the lower-case form, so "JPG" is named "JPG photos".
    bool photo = std::find(kPhotoExtensions.begin(), kPhotoExtensions.end(), lower) != kPhotoExtensions.end();
    return lower.toUpper() + (photo ? " photos" : " files");
}

QStringList QtOpenPanelPresenter::nameFilters(const NSOpenPanel& panel) {
    // No filter when there are no types, or when only directories can be chosen.
    if (panel.allowedFileTypes().empty() || !panel.canChooseFiles()) {
        return {};
    }
    QStringList names;
    QStringList patterns;
    for (const std::string& type : panel.allowedFileTypes()) {
        names << kindName(type);
        patterns << anyCasePattern(type);
    }
    // One filter joins the names with commas and the patterns with spaces: "HEIC photos, PNG files
    // (*.[hH][eE][iI][cC] *.[pP][nN][gG])".
    return {QString("%1 (%2)").arg(names.join(", "), patterns.join(' '))};
}

std::optional<std::vector<std::string>> QtOpenPanelPresenter::run(const NSOpenPanel& panel) {
    // On the heap and watched: the dialog is its window's child, and a window that goes while the
    // dialog's loop runs takes the dialog with it.
    QPointer<QFileDialog> dialog =
        new QFileDialog(QApplication::activeWindow(), QString::fromStdString(panel.title()));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setSizeGripEnabled(panel.showsResizeIndicator());
    // The dialog is read-only when the panel cannot create directories.
    dialog->setOption(QFileDialog::ReadOnly, !panel.canCreateDirectories());
    // Directory mode only when files cannot be chosen; a panel allowing both chooses files.
    if (panel.canChooseDirectories() && !panel.canChooseFiles()) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(panel.allowsMultipleSelection() ? QFileDialog::ExistingFiles
                                                            : QFileDialog::ExistingFile);
    }
    if (QStringList filters = nameFilters(panel); !filters.isEmpty()) {
        dialog->setNameFilters(filters);
    }
    bool accepted = dialog->exec() == QDialog::Accepted;
    // A dialog destroyed while exec ran is not touched again.
    if (dialog.isNull()) {
        return std::nullopt;
    }
    // The selection is read before the dialog is deleted; a cancelled selection is then dropped.
    QStringList chosen = dialog->selectedFiles();
    delete dialog.data();
    if (!accepted) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const QString& path : chosen) {
        paths.push_back(path.toStdString());
    }
    return paths;
}

} // namespace zkv::qt
