#pragma once
// The pictures of the extras' galleries 1 to 9, in the order the gallery scene shows them (gallery
// 0's are SampleExtrasScenes.h's). Each is a material library "matlibs/<name>.vrb" of six tiles
// "<name>_1.tga" to "<name>_6.tga", three columns by two rows, that together make one generated
// picture: the gallery's own colour and pattern, as many marks across the top as the gallery's
// number, and the picture's number in large digits, so that a person sees which gallery and which
// picture shows.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/SampleExtrasScenes.h"

namespace SampleData {

constexpr int GALLERY_FIRST_GENERATED = 1;
constexpr int GALLERY_COUNT = 10;
// Texels of a tile, and of the picture the six make.
constexpr uint32_t GALLERY_TILE_WIDTH = 40;
constexpr uint32_t GALLERY_TILE_HEIGHT = 32;
constexpr uint32_t GALLERY_PICTURE_WIDTH = 3 * GALLERY_TILE_WIDTH;
constexpr uint32_t GALLERY_PICTURE_HEIGHT = 2 * GALLERY_TILE_HEIGHT;

// The picture names of gallery a_iGallery (1 to 9); empty for any other.
std::vector<std::string> GalleryPictureNames(int a_iGallery);
// Picture a_iPicture (from 0) of gallery a_iGallery: its texels, rows top first, R in the lowest
// byte, opaque.
std::vector<uint32_t> GalleryPictureTexels(int a_iGallery, int a_iPicture);
// The libraries of galleries 1 to 9.
std::vector<ExtrasDataFile> GalleryPictureFiles();

} // namespace SampleData
