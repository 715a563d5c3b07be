/*
 * Keeps dialog templates in two maps by id, one filled by code and one from .dlg files, and works
 * out how dialog units become pixels. A lookup tries the code's map first and turns to the files
 * only when that misses, so a registered template hides a file's template with the same id. Pixel
 * scales start from the classic 6 by 13 proportions and can grow to the measured size of the real
 * font.
 */
#include "platform/ui/DialogTemplate.h"

#include "platform/ui/CFont.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TemplateScale.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

std::mutex g_registryLock;
std::map<UINT, DialogTemplate>& Registered()
{
    static std::map<UINT, DialogTemplate> map;
    return map;
}
std::map<UINT, DialogTemplate>& FromFiles()
{
    static std::map<UINT, DialogTemplate> map;
    return map;
}
bool g_filesRead = false;

// The caller holds g_registryLock, which guards the flag and the map. The flag is set before any
// work, so a missing folder is not looked for again.
void ReadFilesOnce()
{
    if (g_filesRead)
        return;
    g_filesRead = true;
    const std::string dir = ResourceDir();
    if (dir.empty())
        return;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(dir) / "dialogs";
    if (!std::filesystem::is_directory(folder, ec))
        return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".dlg")
            files.push_back(entry.path());
    // Directory order is unspecified. Sorting settles duplicates: if a.dlg and b.dlg both define
    // id 100, the one in b.dlg wins.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::vector<DialogTemplate> parsed;
        std::string error;
        // An error is only printed; templates the parser still delivered are stored below.
        if (!ParseDialogTemplates(buffer.str(), parsed, &error))
            std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error.c_str());
        for (DialogTemplate& t : parsed)
            FromFiles()[t.id] = std::move(t);
    }
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialog)
{
    std::lock_guard lock(g_registryLock);
    Registered()[dialog.id] = dialog;
}

bool RegisterDialogTemplates(const std::string& text)
{
    std::vector<DialogTemplate> templates;
    const bool ok = ParseDialogTemplates(text, templates);
    // Each call takes the registry lock itself, so it must not be held here.
    for (const DialogTemplate& t : templates)
        RegisterDialogTemplate(t);
    return ok;
}

// Returns a copy, so a later registration under the same id does not disturb the caller's
// template.
std::optional<DialogTemplate> FindDialogTemplate(UINT id)
{
    std::lock_guard lock(g_registryLock);
    if (auto it = Registered().find(id); it != Registered().end())
        return it->second;
    ReadFilesOnce();
    if (auto it = FromFiles().find(id); it != FromFiles().end())
        return it->second;
    return std::nullopt;
}

DialogUnits DialogUnitsForFont(int points)
{
    if (points <= 0)
        points = 8;
    // Scales the 8-point base in proportion: 16 points give 12 by 26. The lower bound of 1 keeps
    // tiny fonts from yielding a zero unit.
    return DialogUnits{std::max(1, MulDiv(6, points, 8)), std::max(1, MulDiv(13, points, 8))};
}

TemplateScale TemplateScaleForFont(int points, const std::string& face)
{
    if (points <= 0)
        points = 8;
    static std::mutex lock;
    static std::map<std::pair<int, std::string>, TemplateScale> known;
    std::lock_guard guard(lock);
    const auto key = std::make_pair(points, face);
    if (auto it = known.find(key); it != known.end())
        return it->second;
    const DialogUnits classic = DialogUnitsForFont(points);
    // The width is kept as the sum over 52 letters, not as an average, so fractions of a pixel per
    // letter survive: 8 points start at 6 * 52 = 312.
    TemplateScale scale{classic.baseX * 52, classic.baseY};
    // Fonts can be measured only once the application object exists; without it the classic scale
    // stands. Whichever result comes first is cached for this size and face.
    if (QGuiApplication::instance()) {
        CFont font;
        font.CreatePointFont(points * 10, face.empty() ? std::string("MS Sans Serif") : face);
        const QFontMetricsF fm(font.ToQFont());
        const double alphabet =
            fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // Never narrower or lower than the classic units: the layouts were drawn for at least that room.
        scale.alphabetWidth = std::max(scale.alphabetWidth, static_cast<int>(std::ceil(alphabet)));
        scale.baseY = std::max(scale.baseY, static_cast<int>(std::ceil(fm.ascent()) + std::ceil(fm.descent())));
    }
    known.emplace(key, scale);
    return scale;
}

RECT TemplateScale::ToPixels(const RECT& r) const
{
    // A horizontal unit is a quarter of the average letter width, hence 4 * 52. With an alphabet
    // of 340 pixels, 100 units give 34000 / 208, about 163, where a letter width cut to 6 would
    // give 150.
    auto x = [&](int dlu) { return MulDiv(dlu, alphabetWidth, 4 * 52); };
    auto y = [&](int dlu) { return MulDiv(dlu, baseY, 8); };
    // Edges are converted, not sizes, so controls that share an edge in the template still share
    // it in pixels.
    return RECT{x(r.left), y(r.top), x(r.right), y(r.bottom)};
}
