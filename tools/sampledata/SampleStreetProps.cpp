#include "tools/sampledata/SampleStreetProps.h"

#include <string>
#include <vector>

#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/sampledata/SampleMeshes.h"
#include "tools/sampledata/SampleStreetTextures.h"

namespace SampleData {

namespace {

using VarenFormats::SkinModelWriter;
using VarenFormats::WorldModelWriter;

constexpr int32_t STREET_ID_PICKUP = 40;
constexpr int32_t STREET_ID_POOL = 50;
constexpr int32_t STREET_ID_POOL_TRIGGER = 51;
// Over the hero's line at about the middle of the white hero's height.
constexpr float STREET_PICKUP_HEIGHT = 1.5f;
constexpr float STREET_PICKUP_HALF = 0.5f;
// The reach of its touch: its box's half size.
constexpr float STREET_PICKUP_REACH = 2.0f;
// The trigger box along the pool's near edge, as high as the largest hero.
constexpr float STREET_POOL_TRIGGER_HALF_DEPTH = 1.0f;
constexpr float STREET_POOL_TRIGGER_HALF_HEIGHT = 3.0f;
// World units of one repeat of the liquids' textures.
constexpr float STREET_POOL_REPEAT = 4.0f;

const char* const STREET_PICKUP_MODEL = "street_pickup";
const char* const STREET_POOL_WATER_MODEL = "street_pool_water";
const char* const STREET_POOL_INK_MODEL = "street_pool_ink";
// The names the pool's conversion looks the two liquids' world materials up by.
const char* const STREET_WATER_MATERIAL = "new_watergood";
const char* const STREET_INK_MATERIAL = "ink_pool";
// Water is added over what lies under it and drawn late; ink is blended over it.
constexpr int32_t STREET_WATER_BLEND = 10;
constexpr int32_t STREET_WATER_ORDER_TABLE = 10;
constexpr int32_t STREET_INK_BLEND = 8;
constexpr int32_t STREET_INK_ORDER_TABLE = 0;

// The pool's surface in the prop's frame: a square of the road's width round the origin, facing
// up (-y), its texture repeating every STREET_POOL_REPEAT.
WorldModelWriter::Mesh StreetPoolSurface(const char* a_szMaterial)
{
	const float h = STREET_POOL_HALF_WIDTH;
	const float fRepeats = 2.0f * h / STREET_POOL_REPEAT;
	const float afCorners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
	WorldModelWriter::Mesh oMesh;
	oMesh.m_strMaterial = a_szMaterial;
	for (const auto& rCorner : afCorners) {
		WorldModelWriter::Vertex oVertex{};
		oVertex.m_afPosition[0] = rCorner[0];
		oVertex.m_afPosition[2] = rCorner[1];
		oVertex.m_afNormal[1] = -1.0f;
		oVertex.m_afColour[0] = oVertex.m_afColour[1] = oVertex.m_afColour[2] = 1.0f;
		oVertex.m_afUV0[0] = (rCorner[0] / h + 1.0f) * 0.5f * fRepeats;
		oVertex.m_afUV0[1] = (rCorner[1] / h + 1.0f) * 0.5f * fRepeats;
		oVertex.m_afUV1[0] = (rCorner[0] / h + 1.0f) * 0.5f;
		oVertex.m_afUV1[1] = (rCorner[1] / h + 1.0f) * 0.5f;
		oMesh.m_vecVertices.push_back(oVertex);
	}
	// (1 - 0) x (2 - 0) points along -y with these corners: the winding faces up.
	oMesh.m_vecIndices = {0, 1, 2, 0, 2, 3};
	return oMesh;
}

void AddStreetLiquid(SkinModelWriter& a_rPack, const SkinModelWriter::Texture& a_rTexture, const char* a_szMaterial,
                     int32_t a_iBlend, int32_t a_iOrderTable)
{
	a_rPack.AddTexture(a_rTexture);
	SkinModelWriter::Material oMaterial;
	oMaterial.m_strName = a_szMaterial;
	oMaterial.m_uiFlags = 0;
	oMaterial.m_iOrderTable = a_iOrderTable;
	oMaterial.m_vecTextures = {a_rTexture.m_strName};
	oMaterial.m_vecPasses = {SkinModelWriter::Pass{}};
	oMaterial.m_vecPasses[0].m_iBlendMode = a_iBlend;
	oMaterial.m_vecPasses[0].m_strTexture = a_rTexture.m_strName;
	a_rPack.AddMaterial(oMaterial);
}

// The pool's two surfaces; the water's carries the liquid's collision square, which the pool
// marks as water or ink.
void AddStreetPoolModels(SkinModelWriter& a_rPack)
{
	AddStreetLiquid(a_rPack, StreetWater("street_water.tga"), STREET_WATER_MATERIAL, STREET_WATER_BLEND, STREET_WATER_ORDER_TABLE);
	AddStreetLiquid(a_rPack, StreetInk("street_ink.tga"), STREET_INK_MATERIAL, STREET_INK_BLEND, STREET_INK_ORDER_TABLE);
	VarenFormats::CollisionModelBuilder oSurface;
	oSurface.m_vecModels = {VarenFormats::CollisionModelBuilder::Square(2.0f * STREET_POOL_HALF_WIDTH, 0.0f, "water")};
	const struct
	{
		const char* m_szModel;
		const char* m_szMaterial;
		bool m_bCollision;
	} aModels[] = {{STREET_POOL_WATER_MODEL, STREET_WATER_MATERIAL, true}, {STREET_POOL_INK_MODEL, STREET_INK_MATERIAL, false}};
	for (const auto& rModel : aModels) {
		WorldModelWriter::Model oModel{std::string(rModel.m_szModel) + ".txs", {{{StreetPoolSurface(rModel.m_szMaterial)}, {}, {}}}};
		if (rModel.m_bCollision) oModel.m_oCollision = oSurface.Build();
		VarenFormats::RecordImage oImage;
		WorldModelWriter::Write(oImage, oModel);
		WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
	}
}

} // namespace

void AddStreetProps(std::vector<KitEntity>& a_rEntities)
{
	typedef KitParam P;
	a_rEntities.push_back(KitPickup("APickupEnergy", STREET_ID_PICKUP, STREET_PICKUP_X, STREET_PICKUP_HEIGHT, STREET_PICKUP_Z,
	                                STREET_PICKUP_MODEL, STREET_PICKUP_REACH, {P::Int("Energy", STREET_PICKUP_ENERGY)}));
	// Full of ink at first, turned to water (not back) by a trigger; it neither fills nor drains.
	const float fPoolZ = 0.5f * (STREET_POOL_Z0 + STREET_POOL_Z1);
	const float fPoolHalfDepth = 0.5f * (STREET_POOL_Z1 - STREET_POOL_Z0);
	a_rEntities.push_back(KitPlaced(
	    "APropWater", STREET_ID_POOL, 0.0f, -STREET_POOL_SURFACE, fPoolZ,
	    {P::Text("Mesh", STREET_POOL_WATER_MODEL), P::Text("Mesh2", STREET_POOL_INK_MODEL), P::Int("AllowFilling", 0),
	     P::Int("AllowDraining", 0), P::Int("Empty", 0), P::Int("ConvertFromInk", 1), P::Int("ConvertToInk", 0), P::Int("Ink", 1),
	     P::Float("FillTime", 1.0f), P::Float("DrainTime", 1.0f), P::Float("WaterDepth", STREET_POOL_SURFACE),
	     P::Float("DelayOnTrigger", STREET_POOL_TURN_DELAY)},
	    {STREET_POOL_HALF_WIDTH, STREET_POOL_SURFACE, fPoolHalfDepth, 1.0f}));
	a_rEntities.push_back(KitTrigger("APropTrigger", STREET_ID_POOL_TRIGGER, 0.0f, STREET_POOL_Z0 + STREET_POOL_TRIGGER_HALF_DEPTH,
	                                 {STREET_POOL_HALF_WIDTH, STREET_POOL_TRIGGER_HALF_HEIGHT, STREET_POOL_TRIGGER_HALF_DEPTH, 1.0f},
	                                 {P::Int("TriggerOnce", 1)}, {STREET_ID_POOL}));
}

void AddStreetPropModels(SkinModelWriter& a_rPack)
{
	const uint32_t uiRGB = STREET_PICKUP_RGB;
	// Texels are 0xAABBGGRR.
	const uint32_t uiTexel = 0xFF000000u | ((uiRGB & 0xFFu) << 16) | (uiRGB & 0xFF00u) | ((uiRGB >> 16) & 0xFFu);
	a_rPack.AddTexture(SkinModelWriter::Solid("street_pickup.tga", uiTexel));
	AddSampleMaterial(a_rPack, STREET_PICKUP_MODEL, "street_pickup.tga");
	AddSampleModel(a_rPack.Models(), STREET_PICKUP_MODEL,
	               {SampleBoxMesh(STREET_PICKUP_MODEL, {0.0f, 0.0f, 0.0f}, {STREET_PICKUP_HALF, STREET_PICKUP_HALF, STREET_PICKUP_HALF})},
	               1.75f * STREET_PICKUP_HALF);
	AddStreetPoolModels(a_rPack);
}

} // namespace SampleData
