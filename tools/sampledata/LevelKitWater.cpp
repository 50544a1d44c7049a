/*
 * Builds a level's pool in two halves that meet only through names: an entity whose parameters
 * name two models, and the models themselves, written into a region pack. Both halves must be
 * given the same prefix and the same pool, or the entity's names and extents no longer match its
 * models. Each liquid's texture and material go into the pack first, then a flat rectangle per
 * liquid is written to a record image and appended to the pack's model section. Only the water
 * model gets collision.
 */
#include "tools/sampledata/LevelKitWater.h"

#include <string>

#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/sampledata/SampleStreetTextures.h"

namespace SampleData {

namespace {

using VarenFormats::SkinModelWriter;
using VarenFormats::WorldModelWriter;

// World units of one repeat of the liquids' textures.
constexpr float KIT_POOL_REPEAT = 4.0f;
// The names the pool's conversion looks the two liquids' world materials up by.
const char* const KIT_WATER_MATERIAL = "new_watergood";
const char* const KIT_INK_MATERIAL = "ink_pool";
// Water is added over what lies under it and drawn late; ink is blended over it.
constexpr int32_t KIT_WATER_BLEND = 10;
constexpr int32_t KIT_WATER_ORDER_TABLE = 10;
constexpr int32_t KIT_INK_BLEND = 8;
constexpr int32_t KIT_INK_ORDER_TABLE = 0;

// Shared by the entity and the model writer so that their names agree; the ".txs" ending is added
// only where the model is written. Prefix "a" with "ink" gives "a_pool_ink".
std::string KitPoolModel(const char* a_szPrefix, const char* a_szLiquid)
{
	return std::string(a_szPrefix) + "_pool_" + a_szLiquid;
}

// The pool's surface in the prop's frame: its rectangle round the origin, facing up (-y), its
// texture repeating every KIT_POOL_REPEAT.
WorldModelWriter::Mesh KitPoolSurface(const KitPool& a_rPool, const char* a_szMaterial)
{
	const float hx = a_rPool.m_fHalfWidth;
	const float hz = a_rPool.m_fHalfDepth;
	// A half width of 6 spans 12 units, so 3 repeats: the first UV set then runs from 0 to 3
	// across x. Both half sizes must be above zero, as the corners are divided by them below.
	const float fRepeatsX = 2.0f * hx / KIT_POOL_REPEAT;
	const float fRepeatsZ = 2.0f * hz / KIT_POOL_REPEAT;
	const float afCorners[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
	WorldModelWriter::Mesh oMesh;
	oMesh.m_strMaterial = a_szMaterial;
	for (const auto& rCorner : afCorners) {
		WorldModelWriter::Vertex oVertex{};
		oVertex.m_afPosition[0] = rCorner[0];
		oVertex.m_afPosition[2] = rCorner[1];
		oVertex.m_afNormal[1] = -1.0f;
		oVertex.m_afColour[0] = oVertex.m_afColour[1] = oVertex.m_afColour[2] = 1.0f;
		oVertex.m_afUV0[0] = (rCorner[0] / hx + 1.0f) * 0.5f * fRepeatsX;
		oVertex.m_afUV0[1] = (rCorner[1] / hz + 1.0f) * 0.5f * fRepeatsZ;
		// The second UV set runs from 0 to 1 once over the rectangle, whatever its size.
		oVertex.m_afUV1[0] = (rCorner[0] / hx + 1.0f) * 0.5f;
		oVertex.m_afUV1[1] = (rCorner[1] / hz + 1.0f) * 0.5f;
		oMesh.m_vecVertices.push_back(oVertex);
	}
	// (1 - 0) x (2 - 0) points along -y with these corners: the winding faces up.
	oMesh.m_vecIndices = {0, 1, 2, 0, 2, 3};
	return oMesh;
}

// The liquid's collision: its rectangle at the surface, facing up.
VarenFormats::CollisionModelBuilder::Model KitPoolCollision(const KitPool& a_rPool)
{
	const float hx = a_rPool.m_fHalfWidth;
	const float hz = a_rPool.m_fHalfDepth;
	VarenFormats::CollisionModelBuilder::Model oModel;
	oModel.m_vecMaterials = {"water"};
	// Same corner order and indices as KitPoolSurface, so this rectangle faces up too; change the
	// two together.
	oModel.m_vecVertices = {-hx, 0.0f, -hz, hx, 0.0f, -hz, hx, 0.0f, hz, -hx, 0.0f, hz};
	oModel.m_vecIndices = {0, 1, 2, 0, 2, 3};
	return oModel;
}

void AddKitLiquid(SkinModelWriter& a_rPack, const SkinModelWriter::Texture& a_rTexture, const char* a_szMaterial, int32_t a_iBlend,
                  int32_t a_iOrderTable)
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

} // namespace

// Up is -y, so a surface 0.5 above the ground is placed at y -0.5 with a depth of 0.5. m_bInk sets
// both "Ink" and "ConvertFromInk", while "ConvertToInk" stays 0.
KitEntity KitPoolEntity(const char* a_szPrefix, const KitPool& a_rPool)
{
	typedef KitParam P;
	const int32_t iInk = a_rPool.m_bInk ? 1 : 0;
	return KitPlaced("APropWater", a_rPool.m_iID, a_rPool.m_fX, -a_rPool.m_fSurface, a_rPool.m_fZ,
	                 {P::Text("Mesh", KitPoolModel(a_szPrefix, "water")), P::Text("Mesh2", KitPoolModel(a_szPrefix, "ink")),
	                  P::Int("AllowFilling", 0), P::Int("AllowDraining", 0), P::Int("Empty", 0), P::Int("ConvertFromInk", iInk),
	                  P::Int("ConvertToInk", 0), P::Int("Ink", iInk), P::Float("FillTime", 1.0f), P::Float("DrainTime", 1.0f),
	                  P::Float("WaterDepth", a_rPool.m_fSurface), P::Float("DelayOnTrigger", a_rPool.m_fTurnDelay)},
	                 {a_rPool.m_fHalfWidth, a_rPool.m_fSurface, a_rPool.m_fHalfDepth, 1.0f});
}

// Call once per pack: the material names carry no prefix, so a second call would add both
// materials again under the same names.
void AddKitPoolModels(SkinModelWriter& a_rPack, const char* a_szPrefix, const KitPool& a_rPool)
{
	const std::string strPrefix = a_szPrefix;
	AddKitLiquid(a_rPack, StreetWater(strPrefix + "_water.tga"), KIT_WATER_MATERIAL, KIT_WATER_BLEND, KIT_WATER_ORDER_TABLE);
	AddKitLiquid(a_rPack, StreetInk(strPrefix + "_ink.tga"), KIT_INK_MATERIAL, KIT_INK_BLEND, KIT_INK_ORDER_TABLE);
	VarenFormats::CollisionModelBuilder oSurface;
	oSurface.m_vecModels = {KitPoolCollision(a_rPool)};
	const struct
	{
		const char* m_szLiquid;
		const char* m_szMaterial;
		bool m_bCollision;
	} aModels[] = {{"water", KIT_WATER_MATERIAL, true}, {"ink", KIT_INK_MATERIAL, false}};
	for (const auto& rModel : aModels) {
		WorldModelWriter::Model oModel{KitPoolModel(a_szPrefix, rModel.m_szLiquid) + ".txs", {{{KitPoolSurface(a_rPool, rModel.m_szMaterial)}, {}, {}}}};
		if (rModel.m_bCollision) oModel.m_oCollision = oSurface.Build();
		VarenFormats::RecordImage oImage;
		WorldModelWriter::Write(oImage, oModel);
		WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
	}
}

} // namespace SampleData
