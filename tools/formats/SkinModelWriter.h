#pragma once
// Writes a container of skinned models as the game loads them: textures ("ttex_<name>", the
// image embedded as a DDS file), meta materials ("tmat_<name>") with skin-shader settings, and
// one model of ModelWriter (skeleton, LODs of skin meshes) whose meshes name the materials.
// Names must be lower case, as the engine looks them up.
//
// Record layouts, all fields little-endian 32-bit unless noted, pointers relocated:
//   texture (48): resource id, name, description, image size, image, next, previous, flags
//                 (8 bits: 0x1 the texture blends), address U, address V, filter, sampler id.
//   description (24): width, height, mip levels, 0, DXGI format, view (run time).
//   meta material (52): resource id, 0, flags (0x10000: skin-shader settings), name, texture
//                       count, texture entries, order-table selector, blend field (0..3: cull
//                       front, front, back, none), passes, pass count, 0, next, previous.
//   texture entry / reference (8): texture (run time), name.
//   pass (44): 0, blend mode, TEV mode, texture reference, UV function (0 none, 1 offset,
//              2 sprite, 3 random sprite, 4 sphere map), U mode, V mode (offset kinds, or
//              sprite columns and rows), U rate (sprite: frames per second), U amplitude,
//              V rate, V amplitude.
//   vertex (44): position (3 floats), normal (3 floats), four blend weights (bytes, weight
//                x 255), four blend indices (bytes, 3 x the sub-mesh's palette slot), uv
//                (2 floats), colour (bytes blue, green, red, alpha).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/ModelWriter.h"

namespace VarenFormats {

class SkinModelWriter
{
public:
	static constexpr uint32_t METAFLAG_SKIN = 0x10000;
	static constexpr uint32_t FORMAT_R8G8B8A8 = 28;
	static constexpr uint32_t FORMAT_BC3 = 77;
	static constexpr uint32_t FORMAT_B8G8R8X8 = 88;
	static constexpr uint32_t TEXTURE_FLAG_ALPHA = 0x1;
	// A texture's address modes and filter, as its record stores them.
	static constexpr uint32_t ADDRESS_WRAP = 1;
	static constexpr uint32_t ADDRESS_CLAMP = 3;
	static constexpr uint32_t FILTER_LINEAR_NOMIPBLEND = 20;
	static constexpr uint32_t FILTER_TRILINEAR = 21;

	struct Vertex
	{
		float m_afPosition[3];
		float m_afNormal[3];
		uint8_t m_auiWeights[4];
		// 3 x the palette slot of each weight.
		uint8_t m_auiIndices[4];
		float m_afUV[2];
		// 0xAARRGGBB.
		uint32_t m_uiColour;
	};

	struct Texture
	{
		std::string m_strName;
		uint32_t m_uiWidth = 2;
		uint32_t m_uiHeight = 2;
		// R in the lowest byte, width x height of them.
		std::vector<uint32_t> m_vecPixels;
		// The format the description names; the embedded image is always 8-bit RGBA.
		uint32_t m_uiFormat = FORMAT_B8G8R8X8;
		uint8_t m_uiFlags = 0;
		// Both directions.
		uint32_t m_uiAddress = ADDRESS_WRAP;
		uint32_t m_uiFilter = FILTER_TRILINEAR;
	};

	struct Pass
	{
		int32_t m_iBlendMode = 0;
		int32_t m_iTevMode = 0;
		std::string m_strTexture;
		int32_t m_iUVFunction = 0;
		int32_t m_iModeU = 0;
		int32_t m_iModeV = 0;
		float m_fRateU = 0.0f;
		float m_fAmplitudeU = 0.0f;
		float m_fRateV = 0.0f;
		float m_fAmplitudeV = 0.0f;
	};

	struct Material
	{
		std::string m_strName;
		uint32_t m_uiFlags = METAFLAG_SKIN;
		// 3: the skin shader's opaque table.
		int32_t m_iOrderTable = 3;
		uint32_t m_uiBlend = 3;
		std::vector<std::string> m_vecTextures;
		std::vector<Pass> m_vecPasses;
	};

	// The bytes of the vertices, VERTEX_SIZE each.
	static std::vector<uint8_t> Vertices(const std::vector<Vertex>& a_rVertices);
	// A texture of one colour.
	static Texture Solid(const std::string& a_strName, uint32_t a_uiColour);

	void AddTexture(const Texture& a_rTexture);
	void AddMaterial(const Material& a_rMaterial);
	ModelWriter& Models() { return m_oModel; }
	std::vector<uint8_t> Finish() const { return m_oModel.Finish(); }

	// The texture's image as the embedded DDS file (8-bit RGBA, one level).
	static std::vector<uint8_t> DDS(const Texture& a_rTexture);

private:
	void Align();
	uint32_t String(const std::string& a_strText);
	// Entries or references: texture pointer 0, name pointer.
	uint32_t References(const std::vector<std::string>& a_rNames);

	ModelWriter m_oModel;
};

} // namespace VarenFormats
