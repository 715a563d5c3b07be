#include "platform/ui/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

std::string ResourceDir()
{
    if (const char* env = std::getenv("CP_RESOURCE_DIR"); env && *env && QFileInfo(QString::fromLocal8Bit(env)).isDir())
        return env;
    if (QCoreApplication::instance()) {
        const QString nextToExe = QCoreApplication::applicationDirPath() + "/resources";
        if (QFileInfo(nextToExe).isDir())
            return nextToExe.toStdString();
    }
    // This file sits in <source>/platform/ui; the build runs from the source tree.
    const QString source = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + "/../../resources";
    if (QFileInfo(source).isDir())
        return QDir::cleanPath(source).toStdString();
    return {};
}

std::string ResourcePath(const std::string& relative)
{
    const std::string dir = ResourceDir();
    if (dir.empty())
        return {};
    const std::string path = dir + "/" + relative;
    return QFileInfo(QString::fromStdString(path)).exists() ? path : std::string();
}
