#pragma once
// The level's sky: a screen-filling gradient from the horizon to the zenith that stays level
// when the camera rolls, and three dome layers that follow the camera and turn at their own
// speeds. A level with a sky space swaps the clouds for three star domes in a scripted
// transition: the clouds sink away, the gradient fades out in half a second, the stars drop
// into place and then twinkle. The environment settings own the sky and drive it.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace D3D11 {
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

namespace Varen {
class TModelInstance;
class TOrderTable;
class TWorldVIS;
} // namespace Varen

class ACamera;

class ASky
{
public:
	static constexpr TINT MAX_RENDER_CALLS = 4;
	static constexpr TINT NUM_LAYERS = 3;
	static constexpr TINT NUM_COLOURS = 4;
	// The cover scale of a background rolled by 45 degrees.
	static constexpr TFLOAT MAX_COVER_SCALE = 1.41421356f + 0.1f;
	static constexpr TFLOAT FADE_SPEED = 2.0f;
	static constexpr TFLOAT DESCEND_ACCELERATION = 2.0f;
	static constexpr TFLOAT MIN_TWINKLE = 0.4f;
	// Colour slots of the world shader: dome layer i uses i, star layer i uses i + 3.
	static constexpr TINT STAR_SLOT_OFFSET = 3;
	// The world shader's table the domes draw in; its flush draws the background first.
	static constexpr TINT ORDER_TABLE = 9;
	static constexpr TINT DOME_BLEND_MODE = 19;
	static constexpr TINT STAR_BLEND_MODE_BASE = 20;
	static constexpr TINT STAR_BLEND_MODE = 21;

	// Colour 0 is the zenith, colour 2 the horizon; 1 and 3 are blended but not drawn.
	struct ColourRecord
	{
		Varen::TVector4 m_avColours[NUM_COLOURS];
	};

	// Two packed 0xAARRGGBB colours.
	struct SlotColours
	{
		TUINT32 m_uiColour0;
		TUINT32 m_uiColour1;
	};

	// What the background draw of one camera puts on screen.
	struct Background
	{
		// Rotation about the view axis and the cover scale, for the clip-space corners.
		Varen::TMatrix44 m_oTransform;
		TFLOAT m_fScale;
		TFLOAT m_fRoll;
		TUINT32 m_uiTop;
		TUINT32 m_uiBottom;
	};

	static const TCHAR* const s_aszDomeModels[NUM_LAYERS];
	static const TCHAR* const s_aszStarModels[NUM_LAYERS];
	static const TFLOAT s_afDomeTurn[NUM_LAYERS];
	static const TFLOAT s_afStarTurn[NUM_LAYERS];
	static const TFLOAT s_afTwinkleSpeed[NUM_LAYERS];

	ASky();
	~ASky();

	ASky(const ASky&) = delete;
	ASky& operator=(const ASky&) = delete;

	// Once per rendered viewport: records the camera for the background; a camera beyond
	// MAX_RENDER_CALLS between two flushes is reported and dropped.
	void Render(ACamera* a_pCamera);
	void Update(TFLOAT a_fDeltaTime);
	void Reset();
	// Each colour moves towards its target by a_fT.
	void BlendSettings(TFLOAT a_fT, const ColourRecord& a_rBackground, const ColourRecord* a_pClouds);
	void SetRotationSpeed(TFLOAT a_fRadiansPerSecond) { m_fRotationSpeed = a_fRadiansPerSecond; }
	void LoadSkySpace();
	// Ignored once a transition has started.
	void StartSkySpaceTransition(TFLOAT a_fDescendSpeed, TFLOAT a_fCloudDescendTime, TFLOAT a_fStarDrop,
	                             TFLOAT a_fStarSpeed, TFLOAT a_fStarTime);
	// The background of every recorded camera, then an empty list.
	void FlushBackground();
	Background ComputeBackground(const Varen::TMatrix44& a_rCamera) const;

	TBOOL AreCloudsVisible() const { return m_bCloudsVisible; }
	TBOOL AreStarsVisible() const { return m_bStarsVisible; }
	TBOOL IsTransitionStarted() const { return m_bTransitionStarted; }
	TBOOL IsTransitionFinished() const { return m_bTransitionFinished; }
	TFLOAT GetBackgroundFade() const { return m_fBackgroundFade; }
	const Varen::TVector4& GetCloudOffset() const { return m_vCloudOffset; }
	const Varen::TVector4& GetStarOffset() const { return m_vStarOffset; }
	const ColourRecord& GetBackgroundColours() const { return m_oBackground; }
	const ColourRecord& GetCloudColours(TINT a_iLayer) const { return m_aClouds[a_iLayer]; }
	TUINT32 GetTopColour() const { return m_uiTopColour; }
	TUINT32 GetBottomColour() const { return m_uiBottomColour; }
	const SlotColours& GetSlotColours(TINT a_iSlot) const { return m_aSlots[a_iSlot]; }
	// The heading of each dome (turned about y), radians.
	TFLOAT GetDomeAngle(TINT a_iLayer) const { return m_afDomeAngle[a_iLayer]; }
	TFLOAT GetStarAngle(TINT a_iLayer) const { return m_afStarAngle[a_iLayer]; }
	TINT GetNumRenderCalls() const { return m_iNumRenderCalls; }
	const Background& GetLastBackground() const { return m_oLastBackground; }
	// A dome or star layer with its model instance and visibility object, ready to draw.
	TBOOL IsLayerBuilt(TINT a_iLayer, TBOOL a_bStars) const
	{
		const Layer& rLayer = a_bStars ? m_aStarDomes[a_iLayer] : m_aDomes[a_iLayer];
		return rLayer.m_pInstance != TNULL && rLayer.m_pVIS != TNULL;
	}

	static TUINT32 Pack(const Varen::TVector4& a_rvColour, TFLOAT a_fAlphaScale);

private:
	// One dome or star layer: its model instance and its visibility object, or none when the
	// model was not loaded or not made for the sky.
	struct Layer
	{
		Varen::TModelInstance* m_pInstance;
		Varen::TWorldVIS* m_pVIS;
	};

	void BuildLayer(Layer& a_rLayer, TINT a_iLayer, TBOOL a_bStars);
	void DestroyLayer(Layer& a_rLayer);
	void RenderLayer(Layer& a_rLayer, const Varen::TVector4& a_rvPosition, TFLOAT a_fAngle);
	void RenderBackground(const ACamera* a_pCamera);
	static void FlushCallback(void* a_pUserData, Varen::TOrderTable* a_pTable);

	void SetSlot(TINT a_iSlot, const ColourRecord& a_rRecord, TFLOAT a_fAlphaScale);
	static void MoveTowards(ColourRecord& a_rRecord, const ColourRecord& a_rTarget, TFLOAT a_fT);

	ColourRecord m_oBackground;
	ColourRecord m_aClouds[NUM_LAYERS];
	ColourRecord m_aStars[NUM_LAYERS];
	TUINT32 m_uiTopColour;
	TUINT32 m_uiBottomColour;
	SlotColours m_aSlots[NUM_LAYERS * 2];
	const ACamera* m_apRenderCalls[MAX_RENDER_CALLS];
	TINT32 m_iNumRenderCalls;
	TBOOL m_bSkySpaceLoaded;
	Varen::TVector4 m_vCloudOffset;
	TFLOAT m_fCloudDescendSpeed;
	TFLOAT m_fCloudDescendTime;
	TFLOAT m_fCloudDescendTimeGiven;
	TFLOAT m_fCloudDescendAcceleration;
	TBOOL m_bCloudsVisible;
	TFLOAT m_fBackgroundFade;
	Varen::TVector4 m_vStarOffset;
	TFLOAT m_fStarSpeed;
	TFLOAT m_fStarTime;
	TBOOL m_bStarsVisible;
	TFLOAT m_afTwinklePhase[NUM_LAYERS];
	TFLOAT m_afDomeAngle[NUM_LAYERS];
	TFLOAT m_afStarAngle[NUM_LAYERS];
	TFLOAT m_fRotationSpeed;
	TBOOL m_bTransitionStarted;
	TBOOL m_bTransitionFinished;
	Background m_oLastBackground;
	Layer m_aDomes[NUM_LAYERS];
	Layer m_aStarDomes[NUM_LAYERS];
	Varen::TOrderTable* m_pOrderTable;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11PixelShader* m_pPixelShader;
	D3D11::ID3D11InputLayout* m_pInputLayout;
};
