#pragma once
// The generated textures of the street level (SampleStreet.h): the ground's asphalt, paving and
// grass, the grey facades with their windows and the roofs, and the light maps baked from the
// level's sun (its light direction) and the buildings' boxes: shadows cast on the ground and on
// the facades, the walls shaded by the way they face the sun, darker near the ground.
//
// Pixels are 0xAABBGGRR (red in the lowest byte), as SkinModelWriter::Texture holds them.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

// A box standing on the ground (y 0, the world's up is -y) that casts shadows; the boxes of one
// building share its owner number, and a building's faces are not shaded by its own boxes.
struct StreetBox
{
	float m_fX0, m_fX1;
	float m_fZ0, m_fZ1;
	float m_fHeight;
	int m_iOwner = -1;
};

// A rectangular face of a building in world units: the point at (s, t), s and t 0..1, is origin
// + s x across + t x down.
struct StreetFace
{
	float m_afOrigin[3];
	float m_afAcross[3];
	float m_afDown[3];
	float m_afNormal[3];
};

// What the light maps are baked from: the direction the sunlight travels (y down is positive)
// and the boxes that block it.
struct StreetSun
{
	float m_afDirection[3];
	std::vector<StreetBox> m_vecBoxes;
};

// Texture sizes: the ground's and the facades' texels per side, the light maps' texels.
constexpr uint32_t STREET_TILE_TEXELS = 128;
constexpr uint32_t STREET_FACADE_TEXELS = 64;
constexpr uint32_t STREET_GROUND_LIGHTMAP_TEXELS = 96;
// A building's light map: one square of texels per face, side by side in the faces' order.
constexpr uint32_t STREET_FACE_TEXELS = 16;

// A repeatable hash of a lattice point, 0..1.
float StreetHash(int a_iX, int a_iY, uint32_t a_uiSeed);
// Value noise over a lattice of a_iPeriod cells that wraps, so that a texture of it tiles; 0..1.
// The street's textures and the effects' noise textures use it.
float StreetNoise(float a_fU, float a_fV, int a_iPeriod, uint32_t a_uiSeed);

// The road (one tile spans the road's width: kerb lines at its edges, a dashed middle line),
// the paving slabs and the grass.
VarenFormats::SkinModelWriter::Texture StreetAsphalt(const std::string& a_strName);
VarenFormats::SkinModelWriter::Texture StreetPaving(const std::string& a_strName);
VarenFormats::SkinModelWriter::Texture StreetGrass(const std::string& a_strName);
// One bay of a facade, a floor high: a wall of the grey a_uiWall (0..255) with a window of dark
// grey glass in a light frame. a_iStyle picks the window's shape (0 tall, 1 wide, 2 paired).
VarenFormats::SkinModelWriter::Texture StreetFacade(const std::string& a_strName, uint32_t a_uiWall, int a_iStyle);
VarenFormats::SkinModelWriter::Texture StreetRoof(const std::string& a_strName);
// The pool's liquids, tiling, with thin wandering ripples: water, a dim blue-green that the
// world shader adds over what lies under it (its alpha the share added), and ink, near black with
// a brown sheen, blended over it nearly opaque.
VarenFormats::SkinModelWriter::Texture StreetWater(const std::string& a_strName);
VarenFormats::SkinModelWriter::Texture StreetInk(const std::string& a_strName);

// The light map of the ground square from (a_fX0, a_fZ0), a_fSize wide: the sun's light,
// the boxes' shadows and their feet darkened.
VarenFormats::SkinModelWriter::Texture StreetGroundLightMap(const std::string& a_strName, const StreetSun& a_rSun,
                                                           float a_fX0, float a_fZ0, float a_fSize);
// The light map of a building's faces (layout above), a_iOwner the owner number of its boxes.
VarenFormats::SkinModelWriter::Texture StreetBuildingLightMap(const std::string& a_strName, const StreetSun& a_rSun,
                                                             const std::vector<StreetFace>& a_rFaces, int a_iOwner);
// The light-map coordinate of the point (s, t) of face a_uiFace of a_uiFaces.
void StreetFaceLightMapUV(uint32_t a_uiFace, uint32_t a_uiFaces, float a_fS, float a_fT, float& a_rU, float& a_rV);

} // namespace SampleData
