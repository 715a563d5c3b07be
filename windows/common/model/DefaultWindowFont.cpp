/*
 * Builds a font description from zeroed fields, so whatever is not set stays 0.
 */
#include "windows/common/model/DefaultWindowFont.h"

LOGFONT DefaultWindowFont(const char* face, int height, int weight)
{
    LOGFONT f{};
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfCharSet = 1;
    f.lfQuality = 2;
    f.SetFaceName(face);
    return f;
}
