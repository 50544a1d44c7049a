#pragma once
// The level kit's geometry (LevelKit.h): the grid's cells and their files of ground, and the
// buildings' world models, faces and material lists.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/sampledata/LevelKit.h"

namespace SampleData {

// A cell's name, "cell_X_Z", and its file below the data folder, "<folder>/cell_X_Z.vrb".
std::string KitCellName(const KitLevel& a_rLevel, int a_iCell);
std::string KitCellFilePath(const KitLevel& a_rLevel, int a_iCell);
// The cell of the grid square that holds a point (the nearest square for one outside the grid).
int KitCellAt(const KitLevel& a_rLevel, float a_fX, float a_fZ);
int KitNumCells(const KitLevel& a_rLevel);

// The ground of a cell's square: the level's rectangles cut to it in their order, then the parts
// no rectangle covers, of the fill surface, band by band along z, each band's uncovered runs
// along x.
std::vector<KitGround> KitCellPatches(const KitLevel& a_rLevel, int a_iCell);

// A box of world-mesh triangles facing out, from a_afMin to a_afMax (model space, y down): its
// top and bottom of "stone", its walls of "glass", which a jumping hero slides down instead of
// sticking to.
VarenFormats::CollisionModelBuilder::Model KitCollisionBox(const float (&a_afMin)[3], const float (&a_afMax)[3]);

// The sun that bakes the light maps: the level's direction, every building's box and podium.
StreetSun KitSun(const KitLevel& a_rLevel);

// Names in the region pack and the cells' files.
std::string KitBuildingName(const KitLevel& a_rLevel, size_t a_uiBuilding);
std::string KitMaterialListSymbol(const KitLevel& a_rLevel, size_t a_uiBuilding);
std::string KitFacadeMaterial(const KitLevel& a_rLevel, int a_iFacade);
std::string KitRoofMaterial(const KitLevel& a_rLevel);

// A building's faces in world units: its four walls (-z, +x, +z, -x, each from its left corner
// to its right one seen from outside, top down), then its roof and, with a podium, the podium's
// front (-x), top and two ends.
std::vector<StreetFace> KitBuildingFaces(const KitBuilding& a_rBuilding);
// A building's world model round its footprint's centre, with its collision boxes.
VarenFormats::WorldModelWriter::Model KitBuildingModel(const KitLevel& a_rLevel, size_t a_uiBuilding);

// A ramp's model name, world model round its footprint's centre (slope, end wall and sides) and
// its collision: triangles facing out, the slope "stone", the rest "glass".
std::string KitRampName(const KitLevel& a_rLevel, size_t a_uiRamp);
VarenFormats::WorldModelWriter::Model KitRampModel(const KitLevel& a_rLevel, size_t a_uiRamp);
VarenFormats::CollisionModelBuilder::Model KitRampCollision(const KitRamp& a_rRamp);
std::string KitRampMaterial(const KitLevel& a_rLevel);

// A cell's file: its light map and ground materials, its ground model, and the material lists of
// the buildings that stand in it.
std::vector<uint8_t> KitCellFile(const KitLevel& a_rLevel, int a_iCell);

} // namespace SampleData
