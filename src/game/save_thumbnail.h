// The picture a save shows in the slot list: the background's own thumbnail from the script
// archive when there is one, else what the background sprite shows, scaled to 140 x 105.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GuiScript;
class Surface;

// "thumb/" + the first three bytes of a composed background's code when the script archive holds
// it as ".tif" or ".png"; empty otherwise.
std::string ThumbnailImageName(const GuiScript& gui);
// 140 x 105 pixels of 32 bits, bottom row first; zeros when there is nothing to show. A thumbnail
// image that does not decode throws the image loader's error.
std::vector<uint8_t> MakeSaveThumbnail(const GuiScript& gui);
// The source's clip rectangle resampled onto a 140 x 105 surface, rows bottom first.
std::vector<uint8_t> ScaleToThumbnail(Surface* source);
