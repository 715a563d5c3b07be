/*
 * Gives the link entries of a popup their colour images and can check the window's current group.
 */
#include "windows/common/LinkMenuImages.h"

#include "platform/ui/CBitmap.h"
#include "controls/model/LinkGroups.h"
#include "platform/ui/CMenu.h"

namespace {

struct LINK_IMAGES {
    UINT command;
    UINT unchecked;
    UINT checked;
};
// Commands run in sequence but the image ids do not, so each pair is listed instead of computed.
constexpr LINK_IMAGES kLinkImages[] = {{33230, 393, 397}, {33231, 385, 394}, {33232, 389, 398}, {33233, 382, 395},
                                       {33234, 383, 399}, {33235, 390, 400}, {33236, 384, 396}, {33237, 391, 401},
                                       {33238, 387, 402}, {33239, 388, 403}, {33240, 386, 404}};

}  // namespace

void SetLinkMenuImages(CMenu& popup, std::vector<std::unique_ptr<CBitmap>>& keep)
{
    auto image = [&](UINT id) {
        auto bitmap = std::make_unique<CBitmap>();
        // A bitmap that fails to load is not kept, and its entry gets a null image.
        if (!bitmap->LoadBitmap(id))
            return static_cast<CBitmap*>(nullptr);
        // The menu refers to the bitmaps without owning them. Growth of the vector moves only the
        // unique_ptrs, so pointers given out earlier stay valid.
        keep.push_back(std::move(bitmap));
        return keep.back().get();
    };
    for (const LINK_IMAGES& l : kLinkImages)
        popup.SetMenuItemBitmaps(l.command, MF_BYCOMMAND, image(l.unchecked), image(l.checked));
}

void SetLinkMenuImages(CMenu& popup, int linkId, std::vector<std::unique_ptr<CBitmap>>& keep)
{
    SetLinkMenuImages(popup, keep);
    popup.CheckMenuItem(GetSymbolLinkCommandId(linkId), MF_BYCOMMAND | MF_CHECKED);
}
