/*
 * Tests a TXUIRenderer against a recording device that stands in for the render back end and the
 * primitive shader. The fixture opens the GUI, sizes its root and builds the renderer on the
 * device. A test then begins a scene, pushes transforms and draws, and reads what arrived:
 * immediate primitives as batches, indexed draws with a snapshot of the state at the draw, and
 * depth, blend, viewport and matrix state as plain members. Matrices go through a real render
 * context that also counts model-view writes. Refusals are checked by the text of the assertion
 * they raise.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Render/TRenderParamTable.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace D3D11;
using Varen::T2GUIMaterial;
using Varen::T2GUITransform;
using Varen::TMatrix44;
using Varen::TPrimShader;
using Varen::TTexture;
using Varen::TVector2;
using Varen::TXUIRenderer;

// The display is exactly twice the GUI root on both axes, 1280 / 640 = 720 / 360 = 2, so the
// expected numbers below carry a factor of 2 across and -2 down.
constexpr TFLOAT kXUIRendererDisplayWidth = 1280.0f;
constexpr TFLOAT kXUIRendererDisplayHeight = 720.0f;
constexpr TFLOAT kXUIRendererGUIWidth = 640.0f;
constexpr TFLOAT kXUIRendererGUIHeight = 360.0f;
// High bytes stand for the stencil fields that a depth mode leaves alone.
constexpr TUINT64 kXUIRendererStencilBits = 0x5A5A3C3C00000000ull;

// Counts what reaches the model-view matrix.
class XUIRendererCountingContext final : public Varen::TRenderContextDX11
{
public:
	explicit XUIRendererCountingContext(Varen::TRenderParamTable* a_pTable)
	    : TRenderContextDX11(TNULL, a_pTable, kXUIRendererDisplayWidth, kXUIRendererDisplayHeight)
	{
	}
	// Counts the write and then forwards it, so the context still holds the true matrix that
	// ToPixel and the constant checks read back.
	void SetModelViewMatrix(const TMatrix44& a_rMatrix) override
	{
		m_iModelViewWrites++;
		TRenderContextDX11::SetModelViewMatrix(a_rMatrix);
	}
	int m_iModelViewWrites = 0;
};

// Filled by brace lists in SetBlendMode and in the device's initial value, so the field order must
// match the order enable, operation, source, destination.
struct XUIRendererBlend
{
	bool m_bEnable;
	D3D11_BLEND_OP m_eOperation;
	D3D11_BLEND m_eSource;
	D3D11_BLEND m_eDest;
};

// One StartRendering to EndRendering run. Blend mode and texture are those set on the primitive
// shader when the run starts, so a later SetPrimTexture does not alter a recorded batch.
struct XUIRendererBatch
{
	TUINT32 m_eBlendMode;
	TUINT32 m_ePrimType;
	TTexture* m_pTexture;
	std::vector<TPrimShader::Vertex> m_vecVertices;
};

// A copy of everything one indexed draw was given and the state around it. The renderer changes
// depth and blend again after drawing, so checks on the state during the draw must read this
// record and not the device.
struct XUIRendererIndexedDraw
{
	D3D11_PRIMITIVE_TOPOLOGY m_eTopology;
	DXGI_FORMAT m_eFormat;
	TUINT32 m_uiStride;
	// Widened to 32 bits whatever the source format was, so tests compare 16-bit and 32-bit draws
	// in the same way; m_eFormat keeps the original width.
	std::vector<TUINT32> m_vecIndices;
	std::vector<TPrimShader::Vertex> m_vecVertices;
	// The state in force at the draw.
	TUINT64 m_uiDepthKey;
	XUIRendererBlend m_oBlend;
	TMatrix44 m_oConstants;
	bool m_bCullNone;
	bool m_bPrimVertexShader;
	bool m_bPrimLayout;
	int m_iPixelShader;
	TTexture* m_pSelected;
};

// The render back end and primitive shader as state the tests read: the depth key keeps the
// depth fields in its low byte (bit 0 test, bit 1 write, bits 4-7 comparison).
class XUIRendererRecordingDevice final : public Varen::TXUIRenderDevice
{
public:
	enum : int
	{
		PIXELSHADER_NONE = -1,
		PIXELSHADER_COLOUR = 0,
		PIXELSHADER_TEXTURED = 1,
	};

	// The context receives the table's address, which is valid because m_oTable is declared before
	// m_oContext and so is constructed first and destroyed last.
	XUIRendererRecordingDevice() : m_oContext(&m_oTable) {}

	void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		a_rfWidth = m_fDisplayWidth;
		a_rfHeight = m_fDisplayHeight;
	}
	TBOOL IsInScene() override { return TTRUE; }
	void FlushOrderTables() override { m_iOrderTableFlushes++; }
	Varen::TRenderContextDX11* GetRenderContext() override { return &m_oContext; }
	// Replaces only the low byte of the key and keeps the 56 bits above it. Enabled, less-or-equal
	// (4) and writing gives 1 | 2 | 0x40 = 0x43; the same without writes gives 0x41. The call
	// count lets a test prove that a draw left the depth mode alone.
	void SetZMode(TBOOL a_bEnable, D3D11_COMPARISON_FUNC a_eComparison, TBOOL a_bWrite) override
	{
		m_uiDepthKey = (m_uiDepthKey & ~0xFFull) | (a_bEnable ? 1u : 0u) | (a_bWrite ? 2u : 0u) |
		               ((TUINT32(a_eComparison) & 0xFu) << 4);
		m_iZModeCalls++;
	}
	void SetBlendMode(TBOOL a_bEnable, D3D11_BLEND_OP a_eOperation, D3D11_BLEND a_eSource, D3D11_BLEND a_eDest) override
	{
		m_oBlend = {bool(a_bEnable), a_eOperation, a_eSource, a_eDest};
		m_iBlendCalls++;
	}
	TUINT64 GetDepthState() override { return m_uiDepthKey; }
	// Replaces all 64 bits, unlike SetZMode, so a restored key brings the stencil fields back with
	// it.
	void SetDepthState(TUINT64 a_uiKey) override { m_uiDepthKey = a_uiKey; }
	void SetCullMode(D3D11_CULL_MODE a_eMode) override { m_bCullNone = (a_eMode == D3D11_CULL_NONE); }
	void SetSampler(TUINT32 a_uiStage, TUINT32 a_uiSampler) override
	{
		m_iSamplerStage = int(a_uiStage);
		m_iSampler = int(a_uiSampler);
	}
	void SetVertexShaderConstants(TINT a_iFirst, const void* a_pData, TINT a_iCount) override
	{
		// Only a write of exactly registers c0 to c3 is kept: four registers of 16 bytes are the
		// 64 bytes of one 4 x 4 float matrix. Other ranges are ignored, so m_oConstants keeps its
		// last full matrix.
		if (a_iFirst == 0 && a_iCount == 4) memcpy(&m_oConstants, a_pData, sizeof(TMatrix44));
	}
	void SelectTexture(TTexture* a_pTexture, TUINT32 a_uiStage) override
	{
		// Textures for other stages are dropped, so m_pSelected speaks for stage 0 alone.
		if (a_uiStage == 0) m_pSelected = a_pTexture;
	}
	// Copies indices and vertices out of the caller's arrays, so the record stays valid after the
	// renderer reuses or frees them. It reads a_uiIndexCount indices and a_uiVertexCount vertices,
	// so both arrays must really be that long.
	void DrawIndexedImmediate(D3D11_PRIMITIVE_TOPOLOGY a_eTopology, TUINT32 a_uiIndexCount, const void* a_pIndices,
	                          DXGI_FORMAT a_eIndexFormat, const void* a_pVertices, TUINT32 a_uiStride,
	                          TUINT32 a_uiVertexCount) override
	{
		// The initialiser follows the field order of XUIRendererIndexedDraw, with the two vectors
		// left empty and filled below. Reordering the struct means reordering this list.
		XUIRendererIndexedDraw oDraw = {a_eTopology, a_eIndexFormat, a_uiStride, {}, {}, m_uiDepthKey, m_oBlend,
		                                m_oConstants, m_bCullNone, m_bPrimVertexShader, m_bPrimLayout, m_iPixelShader,
		                                m_pSelected};
		// The format alone decides how wide each element is read: R16_UINT as 16 bits, anything
		// else as 32 bits.
		for (TUINT32 i = 0; i < a_uiIndexCount; i++)
			oDraw.m_vecIndices.push_back(a_eIndexFormat == DXGI_FORMAT_R16_UINT
			                                 ? static_cast<const TUINT16*>(a_pIndices)[i]
			                                 : static_cast<const TUINT32*>(a_pIndices)[i]);
		const TPrimShader::Vertex* pVertices = static_cast<const TPrimShader::Vertex*>(a_pVertices);
		oDraw.m_vecVertices.assign(pVertices, pVertices + a_uiVertexCount);
		m_vecIndexedDraws.push_back(oDraw);
	}
	void SetViewport(const D3D11_VIEWPORT& a_rViewport) override
	{
		m_oViewport = a_rViewport;
		m_iViewportCalls++;
	}
	void SetPrimVertexShader() override { m_bPrimVertexShader = true; }
	void SetPrimPixelShader(TBOOL a_bTextured) override
	{
		m_iPixelShader = a_bTextured ? PIXELSHADER_TEXTURED : PIXELSHADER_COLOUR;
	}
	void SetPrimInputLayout() override { m_bPrimLayout = true; }
	void SetPrimBlendMode(TUINT32 a_eBlendMode) override { m_ePrimBlendMode = a_eBlendMode; }
	void SetPrimTexture(TTexture* a_pTexture) override { m_pPrimTexture = a_pTexture; }
	// Opens a batch with the blend mode and texture set so far, so the renderer must set both
	// before it starts. A second start without an end fails the test but still opens a new batch.
	void StartRendering(TUINT32 a_ePrimType) override
	{
		EXPECT_FALSE(m_bInBatch);
		m_bInBatch = true;
		m_vecBatches.push_back({m_ePrimBlendMode, a_ePrimType, m_pPrimTexture, {}});
	}
	// Hands out the same vertex each time. AddVert copies it without clearing it, so a field the
	// renderer does not rewrite carries over into the next vertex.
	TPrimShader::Vertex* GetCurrentVertex() override { return &m_oCurrentVertex; }
	void AddVert() override
	{
		EXPECT_TRUE(m_bInBatch);
		// EXPECT_TRUE does not stop the function, so this guard keeps back() from being called on
		// an empty vector when a vertex arrives before the first batch.
		if (!m_vecBatches.empty()) m_vecBatches.back().m_vecVertices.push_back(m_oCurrentVertex);
	}
	// Closing a batch goes through SetZMode, so each finished batch also raises m_iZModeCalls and
	// overwrites the low byte of the depth key.
	void EndRendering() override
	{
		EXPECT_TRUE(m_bInBatch);
		m_bInBatch = false;
		// The primitive shader leaves depth test on, less-or-equal, writes on.
		SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TTRUE);
	}

	bool DepthTest() const { return (m_uiDepthKey & 1u) != 0; }
	bool DepthWrite() const { return (m_uiDepthKey & 2u) != 0; }
	D3D11_COMPARISON_FUNC DepthComparison() const { return D3D11_COMPARISON_FUNC((m_uiDepthKey >> 4) & 0xFu); }

	// Must stay above m_oContext: members are constructed in declaration order and the context is
	// handed this table's address.
	Varen::TRenderParamTable m_oTable;
	XUIRendererCountingContext m_oContext;
	TFLOAT m_fDisplayWidth = kXUIRendererDisplayWidth;
	TFLOAT m_fDisplayHeight = kXUIRendererDisplayHeight;
	int m_iOrderTableFlushes = 0;
	// Starts with the stencil fields set and the low byte zero, so test and writes are off at
	// first. The non-zero upper bits also mean the key is never 0 through SetZMode alone, which
	// matters because the renderer's saved depth state reads 0 when no clip is open.
	TUINT64 m_uiDepthKey = kXUIRendererStencilBits;
	int m_iZModeCalls = 0;
	XUIRendererBlend m_oBlend = {false, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO};
	int m_iBlendCalls = 0;
	bool m_bCullNone = false;
	int m_iSamplerStage = -1;
	int m_iSampler = -1;
	TMatrix44 m_oConstants = TMatrix44::IDENTITY;
	TTexture* m_pSelected = nullptr;
	D3D11_VIEWPORT m_oViewport = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
	int m_iViewportCalls = 0;
	bool m_bPrimVertexShader = false;
	bool m_bPrimLayout = false;
	// Starts at a value that SetPrimPixelShader cannot produce, so a draw that selects no pixel
	// shader is told apart from an untextured one.
	int m_iPixelShader = PIXELSHADER_NONE;
	TUINT32 m_ePrimBlendMode = 99;
	TTexture* m_pPrimTexture = nullptr;
	bool m_bInBatch = false;
	TPrimShader::Vertex m_oCurrentVertex = {};
	std::vector<XUIRendererBatch> m_vecBatches;
	std::vector<XUIRendererIndexedDraw> m_vecIndexedDraws;
};

// A texture record without a view: enough for sizes and identity.
class XUIRendererTexture
{
public:
	// Owns both the info record and the texture, and links them through a raw pointer.
	XUIRendererTexture(TUINT32 a_uiWidth, TUINT32 a_uiHeight)
	    : m_pInfo(new Varen::TTextureInfo{a_uiWidth, a_uiHeight, 1, 0, DXGI_FORMAT_R8G8B8A8_UNORM, {}}),
	      m_pTexture(new TTexture())
	{
		m_pTexture->m_pInfo = m_pInfo;
	}
	// The texture goes first, while the info it points to still exists.
	~XUIRendererTexture()
	{
		delete m_pTexture;
		delete m_pInfo;
	}
	TTexture* Get() const { return m_pTexture; }

private:
	Varen::TTextureInfo* m_pInfo;
	TTexture* m_pTexture;
};

// A 1280 x 720 display under a 640 x 360 GUI root, in a scene.
class XUIRendererRecording : public ::testing::Test
{
protected:
	// Runs before each test on a fresh fixture, so the device's counters and records start from
	// their initial values. The root must be sized after Open, which creates the instance it is
	// reached through.
	void SetUp() override
	{
		Varen::T2GUI::Open(TNULL);
		Varen::T2GUI::GetInstance()->GetRootElement()->SetDimensions(kXUIRendererGUIWidth, kXUIRendererGUIHeight);
		m_pRenderer = new TXUIRenderer(&m_oDevice);
	}
	// The renderer is deleted while the GUI is still open and while the device, a fixture member,
	// is still alive.
	void TearDown() override
	{
		delete m_pRenderer;
		Varen::T2GUI::Close();
	}

	// The display pixel a point of the top transform's space lands on, through the context's
	// model-view and projection as the device would place it.
	TVector2 ToPixel(TFLOAT a_fX, TFLOAT a_fY)
	{
		// Projection times model-view, then the divide by w, gives -1 to 1 on both axes. Clip y
		// points up and pixel y points down, hence 1 - y: clip (-1, 1) lands on pixel (0, 0) and
		// clip (0, 0) on (640, 360).
		TMatrix44 oMVP;
		oMVP.Multiply(m_oDevice.m_oContext.GetProjectionMatrix(), m_oDevice.m_oContext.GetModelViewMatrix());
		const Varen::TVector4 vPoint(a_fX, a_fY, 0.0f, 1.0f);
		Varen::TVector4 vClip;
		TMatrix44::TransformVector(vClip, oMVP, vPoint);
		return TVector2((vClip.x / vClip.w + 1.0f) * 0.5f * kXUIRendererDisplayWidth,
		                (1.0f - vClip.y / vClip.w) * 0.5f * kXUIRendererDisplayHeight);
	}

	XUIRendererRecordingDevice m_oDevice;
	TXUIRenderer* m_pRenderer = nullptr;
};

// Sets the position only; rotation and scale stay as the default constructor leaves them.
T2GUITransform XUIRendererTranslation(TFLOAT a_fX, TFLOAT a_fY)
{
	T2GUITransform oTransform;
	oTransform.m_Pos = TVector2(a_fX, a_fY);
	return oTransform;
}

TEST_F(XUIRendererRecording, BeginSceneMapsTheGUIRootOntoTheDisplayWithYDown)
{
	Varen::TRenderContext::PROJECTIONPARAMS oParams = m_oDevice.m_oContext.GetProjectionParams();
	// A value planted in a field that BeginScene has no need to change. Finding 7.5 afterwards
	// shows that it edits the existing projection parameters and does not replace them wholesale.
	oParams.m_fUserValue = 7.5f;
	m_oDevice.m_oContext.SetProjectionParams(oParams);
	// Any colour other than white will do: it shows that BeginScene resets the colour.
	m_pRenderer->SetColour(0x12345678);

	m_pRenderer->BeginScene();

	EXPECT_EQ(m_oDevice.m_iOrderTableFlushes, 1);
	EXPECT_EQ(m_pRenderer->GetColour(), 0xFFFFFFFFu);
	const T2GUITransform& rBase = m_pRenderer->GetTopTransform();
	// Rotation and scale entries are integers in 256ths, so the display-to-GUI ratio of 2 is
	// stored as 512, and y is negated to make GUI y run downward.
	EXPECT_EQ(rBase.m_Rot[0].m_iX, 2 * 256);
	EXPECT_EQ(rBase.m_Rot[0].m_iY, 0);
	EXPECT_EQ(rBase.m_Rot[1].m_iX, 0);
	EXPECT_EQ(rBase.m_Rot[1].m_iY, -2 * 256);
	// The base transform is waiting to be written: the context still holds the identity checked
	// below until FlushTransform or a draw sends it.
	EXPECT_TRUE(m_pRenderer->IsTransformDirty());

	const Varen::TRenderContext::PROJECTIONPARAMS& rParams = m_oDevice.m_oContext.GetProjectionParams();
	EXPECT_EQ(m_oDevice.m_oContext.GetCameraMode(), Varen::TRenderContext::CameraMode_Orthographic);
	EXPECT_FLOAT_EQ(rParams.m_Centre.x, 640.0f);
	EXPECT_FLOAT_EQ(rParams.m_Centre.y, 360.0f);
	EXPECT_FLOAT_EQ(rParams.m_Proj.x, 1.0f);
	EXPECT_FLOAT_EQ(rParams.m_Proj.y, -1.0f);
	EXPECT_FLOAT_EQ(rParams.m_fNearClip, 0.0f);
	EXPECT_FLOAT_EQ(rParams.m_fFarClip, 1.0f);
	EXPECT_FLOAT_EQ(rParams.m_fUserValue, 7.5f);
	EXPECT_TRUE(m_oDevice.m_oContext.GetModelViewMatrix() == TMatrix44::IDENTITY);

	// The GUI root's corners land on the display's, its top-left at pixel (0, 0).
	m_pRenderer->FlushTransform();
	// The base takes (-320, -180) to (-640, 360), which is 640 pixels left of the display's centre
	// and 360 above it, so pixel (0, 0).
	const TVector2 vTopLeft = ToPixel(-320.0f, -180.0f);
	const TVector2 vBottomRight = ToPixel(320.0f, 180.0f);
	EXPECT_NEAR(vTopLeft.x, 0.0f, 1e-3f);
	EXPECT_NEAR(vTopLeft.y, 0.0f, 1e-3f);
	EXPECT_NEAR(vBottomRight.x, 1280.0f, 1e-3f);
	EXPECT_NEAR(vBottomRight.y, 720.0f, 1e-3f);
	EXPECT_TRUE(m_oDevice.m_oContext.GetWorldViewMatrix() == m_oDevice.m_oContext.GetModelViewMatrix());
	m_pRenderer->EndScene();
}

TEST_F(XUIRendererRecording, TransformReachesTheContextOncePerChange)
{
	const TVector2 vA(0.0f, 0.0f), vB(1.0f, 1.0f);
	// Counts are compared as differences, so writes made before the test do not matter.
	const int iBefore = m_oDevice.m_oContext.m_iModelViewWrites;
	m_pRenderer->BeginScene();
	const int iAtBegin = m_oDevice.m_oContext.m_iModelViewWrites;
	EXPECT_EQ(iAtBegin, iBefore + 1); // BeginScene's identity

	// The first rectangle writes the base transform and clears the dirty mark; the other two find
	// nothing to write.
	for (int i = 0; i < 3; i++) m_pRenderer->RenderRectangle(vA, vB, vA, vB);
	EXPECT_EQ(m_oDevice.m_oContext.m_iModelViewWrites, iAtBegin + 1);

	m_pRenderer->PushTransform(XUIRendererTranslation(5.0f, 0.0f), vA, vA);
	m_pRenderer->RenderFilledRectangle(vA, vB);
	m_pRenderer->RenderLine(vA, vB);
	EXPECT_EQ(m_oDevice.m_oContext.m_iModelViewWrites, iAtBegin + 2);

	// Changes alone write nothing; the next primitive writes the last one.
	m_pRenderer->PopTransform();
	// Replaces the top entry, here the base itself after the pop, and does not compose with it.
	// That is why the matrix ends up with a y translation of 3 below and not -6.
	m_pRenderer->SetTransform(XUIRendererTranslation(0.0f, 3.0f));
	EXPECT_EQ(m_oDevice.m_oContext.m_iModelViewWrites, iAtBegin + 2);
	// The triangle has no area; only the matrix write that comes with the draw matters here.
	const TUINT16 auiIndices[3] = {0, 1, 2};
	const TVector2 avPoints[3] = {vA, vB, vA};
	m_pRenderer->RenderIndexedTriList(avPoints, nullptr, auiIndices, 3, 2, 3, 1.0f, 1.0f);
	EXPECT_EQ(m_oDevice.m_oContext.m_iModelViewWrites, iAtBegin + 3);
	EXPECT_FLOAT_EQ(m_oDevice.m_oContext.GetModelViewMatrix().m_f42, 3.0f);
	m_pRenderer->EndScene();
}

TEST_F(XUIRendererRecording, PushPlacesAPointAtTopOfAnchorPlusTransformOfPointPlusPivot)
{
	m_pRenderer->BeginScene();
	// T: scale (0.5, 1.5) at (3, -4); a = (10, 20); b = (-2, 6); p = (1, 1).
	// T(p + b) = (-0.5, 10.5) + (3, -4) = (2.5, 6.5); + a = (12.5, 26.5); base (2, -2): (25, -53).
	T2GUITransform oScale(0.5f, 1.5f);
	oScale.m_Pos = TVector2(3.0f, -4.0f);
	m_pRenderer->PushTransform(oScale, TVector2(10.0f, 20.0f), TVector2(-2.0f, 6.0f));
	TVector2 vOut;
	m_pRenderer->GetTopTransform().Transform(TVector2(1.0f, 1.0f), vOut);
	EXPECT_FLOAT_EQ(vOut.x, 25.0f);
	EXPECT_FLOAT_EQ(vOut.y, -53.0f);

	// A quarter turn above it: (1, 0) turns to (0, 1), then the pivot and the layer below.
	const T2GUITransform oBelow = m_pRenderer->GetTopTransform();
	T2GUITransform oTurn;
	oTurn.Rotate(1.5707964f);
	m_pRenderer->PushTransform(oTurn, TVector2(0.0f, 0.0f), TVector2(1.0f, 2.0f));
	m_pRenderer->GetTopTransform().Transform(TVector2(1.0f, 0.0f), vOut);
	TVector2 vExpected;
	// The point plus the pivot is (1, 0) + (1, 2) = (2, 2), and a quarter turn takes that to (-2,
	// 2). Through the layer below this becomes (22, -56).
	oBelow.Transform(TVector2(-2.0f, 2.0f), vExpected);
	EXPECT_FLOAT_EQ(vOut.x, vExpected.x);
	EXPECT_FLOAT_EQ(vOut.y, vExpected.y);

	// The flushed matrix places the point in the same display pixel.
	m_pRenderer->FlushTransform();
	// ToPixel reads the context and not the renderer's stack, so it needs the flush above. With
	// (22, -56) from the centre, the pixel is (662, 416).
	const TVector2 vPixel = ToPixel(1.0f, 0.0f);
	EXPECT_NEAR(vPixel.x, 640.0f + vExpected.x, 1e-3f);
	EXPECT_NEAR(vPixel.y, 360.0f - vExpected.y, 1e-3f);
	m_pRenderer->PopTransform();
	m_pRenderer->PopTransform();
	m_pRenderer->EndScene();
}

// One call and the single batch it must produce. Vertices are listed as x, y, z, colour, u, v, in
// the order they must be added.
struct XUIRendererPrimitiveCase
{
	const char* m_szName;
	std::function<void(TXUIRenderer&)> m_fnDraw;
	TUINT32 m_eBlendMode;
	TUINT32 m_ePrimType;
	std::vector<TPrimShader::Vertex> m_vecVertices;
};

TEST_F(XUIRendererRecording, EachPrimitiveIsOneBatchOfItsKindAndBlend)
{
	// The four bytes all differ, so a swapped colour channel would show.
	constexpr TUINT32 C = 0x80FF4020;
	// Static storage lets the lambdas below use these arrays without capturing them.
	static const TVector2 s_avStrip[3] = {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}};
	static const TVector2 s_avStripUVs[3] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
	static const TUINT32 s_auiColours[3] = {0xFF000001, 0xFF000002, 0xFF000003};
	const XUIRendererPrimitiveCase aCases[] = {
	    {"RenderRectangle",
	     [](TXUIRenderer& r) { r.RenderRectangle({-4, -2}, {4, 2}, {0.25f, 0.5f}, {0.75f, 1.0f}); },
	     TPrimShader::BLENDMODE_ALPHA,
	     TPrimShader::PRIMTYPE_TRIANGLESTRIP,
	     {{-4, -2, 0, C, 0.25f, 0.5f}, {4, -2, 0, C, 0.75f, 0.5f}, {-4, 2, 0, C, 0.25f, 1.0f}, {4, 2, 0, C, 0.75f, 1.0f}}},
	    {"RenderTriStrip without texture coordinates",
	     [](TXUIRenderer& r) { r.RenderTriStrip(s_avStrip, nullptr, 3, 2.0f, -1.0f); },
	     TPrimShader::BLENDMODE_ALPHA,
	     TPrimShader::PRIMTYPE_TRIANGLESTRIP,
	     {{2, -2, 0, C, 0, 0}, {6, -4, 0, C, 0, 0}, {10, -6, 0, C, 0, 0}}},
	    {"RenderTriStripColoured",
	     [](TXUIRenderer& r) { r.RenderTriStripColoured(s_avStrip, s_avStripUVs, s_auiColours, 3, 1.0f, 1.0f); },
	     TPrimShader::BLENDMODE_ALPHA,
	     TPrimShader::PRIMTYPE_TRIANGLESTRIP,
	     {{1, 2, 0, 0xFF000001, 0.1f, 0.2f}, {3, 4, 0, 0xFF000002, 0.3f, 0.4f}, {5, 6, 0, 0xFF000003, 0.5f, 0.6f}}},
	    {"RenderLine of two points",
	     [](TXUIRenderer& r) { r.RenderLine(TVector2(1, 2), TVector2(3, 4)); },
	     TPrimShader::BLENDMODE_OPAQUE,
	     TPrimShader::PRIMTYPE_LINELIST,
	     {{1, 2, 0, C, 0, 0}, {3, 4, 0, C, 0, 0}}},
	    {"RenderLine of four floats",
	     [](TXUIRenderer& r) { r.RenderLine(1.0f, 2.0f, 3.0f, 4.0f); },
	     TPrimShader::BLENDMODE_OPAQUE,
	     TPrimShader::PRIMTYPE_LINELIST,
	     {{1, 2, 0, C, 0, 0}, {3, 4, 0, C, 0, 0}}},
	    // Three segments: (0, 0)-(10, 20), (10, 20)-(0, 20), (0, 20)-(0, 0).
	    {"RenderOutline",
	     [](TXUIRenderer& r) { r.RenderOutline({0, 0}, {10, 20}); },
	     TPrimShader::BLENDMODE_OPAQUE,
	     TPrimShader::PRIMTYPE_LINESTRIP,
	     {{0, 0, 0, C, 0, 0}, {10, 20, 0, C, 0, 0}, {0, 20, 0, C, 0, 0}, {0, 0, 0, C, 0, 0}}},
	    {"RenderFilledRectangle",
	     [](TXUIRenderer& r) { r.RenderFilledRectangle({-4, -2}, {4, 2}); },
	     TPrimShader::BLENDMODE_OPAQUE,
	     TPrimShader::PRIMTYPE_TRIANGLESTRIP,
	     {{-4, -2, 0, C, 0, 0}, {4, -2, 0, C, 0, 0}, {-4, 2, 0, C, 0, 0}, {4, 2, 0, C, 0, 0}}},
	};

	m_pRenderer->BeginScene();
	m_pRenderer->SetColour(C);
	for (const XUIRendererPrimitiveCase& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		// Cleared for each case, so the count of 1 below belongs to this call alone.
		m_oDevice.m_vecBatches.clear();
		rCase.m_fnDraw(*m_pRenderer);
		// A fatal check, because the next line indexes the first batch. The vertex count is
		// checked the same way before the loop over it.
		ASSERT_EQ(m_oDevice.m_vecBatches.size(), 1u);
		const XUIRendererBatch& rBatch = m_oDevice.m_vecBatches[0];
		EXPECT_EQ(rBatch.m_eBlendMode, rCase.m_eBlendMode);
		EXPECT_EQ(rBatch.m_ePrimType, rCase.m_ePrimType);
		ASSERT_EQ(rBatch.m_vecVertices.size(), rCase.m_vecVertices.size());
		for (size_t i = 0; i < rCase.m_vecVertices.size(); i++)
		{
			SCOPED_TRACE(i);
			const TPrimShader::Vertex& rGot = rBatch.m_vecVertices[i];
			const TPrimShader::Vertex& rWant = rCase.m_vecVertices[i];
			EXPECT_FLOAT_EQ(rGot.x, rWant.x);
			EXPECT_FLOAT_EQ(rGot.y, rWant.y);
			EXPECT_FLOAT_EQ(rGot.z, 0.0f);
			EXPECT_EQ(rGot.uiColour, rWant.uiColour);
			EXPECT_FLOAT_EQ(rGot.u, rWant.u);
			EXPECT_FLOAT_EQ(rGot.v, rWant.v);
		}
		EXPECT_FALSE(m_oDevice.m_bInBatch);
	}
	m_pRenderer->EndScene();
}

TEST_F(XUIRendererRecording, MaterialBindsSamplerAndTextureAndSurvivesUntexturedPrimitives)
{
	XUIRendererTexture oTexture(64, 32);
	T2GUIMaterial oMaterial;
	oMaterial.SetTexture(oTexture.Get());
	T2GUIMaterial oBare;
	EXPECT_EQ(m_pRenderer->GetMaterialWidth(&oMaterial), 64u);
	EXPECT_EQ(m_pRenderer->GetMaterialHeight(&oMaterial), 32u);
	EXPECT_EQ(m_pRenderer->GetMaterialWidth(&oBare), 0u);
	EXPECT_EQ(m_pRenderer->GetMaterialHeight(&oBare), 0u);

	// The address mode picks the bilinear sampler of that mode on stage 0.
	oMaterial.SetWrapU(T2GUIMaterial::CLAMP);
	m_pRenderer->SetMaterial(&oMaterial);
	EXPECT_EQ(m_oDevice.m_iSamplerStage, 0);
	EXPECT_EQ(m_oDevice.m_iSampler, int(TTexture::SAMPLER_LINEAR_NOMIPBLEND_CLAMP));
	// The same material is set again after its address mode changes. SetMaterial must therefore
	// pick the sampler anew even when the pointer is the one already bound.
	oMaterial.SetWrapU(T2GUIMaterial::WRAP);
	m_pRenderer->SetMaterial(&oMaterial);
	EXPECT_EQ(m_oDevice.m_iSampler, int(TTexture::SAMPLER_LINEAR_NOMIPBLEND_WRAP));
	EXPECT_EQ(m_oDevice.m_pPrimTexture, oTexture.Get());

	m_pRenderer->BeginScene();
	const TVector2 vA(0.0f, 0.0f), vB(10.0f, 20.0f);
	const std::function<void()> afnUntextured[] = {
	    [&] { m_pRenderer->RenderLine(vA, vB); },
	    [&] { m_pRenderer->RenderLine(0.0f, 0.0f, 10.0f, 20.0f); },
	    [&] { m_pRenderer->RenderOutline(vA, vB); },
	    [&] { m_pRenderer->RenderFilledRectangle(vA, vB); },
	};
	for (const std::function<void()>& rfnDraw : afnUntextured)
	{
		m_oDevice.m_vecBatches.clear();
		rfnDraw();
		ASSERT_EQ(m_oDevice.m_vecBatches.size(), 1u);
		// The batch must have started with no texture, while the two checks after it require the
		// material and its texture to be bound again. An untextured primitive thus takes the
		// texture off before StartRendering and puts it back before returning.
		EXPECT_EQ(m_oDevice.m_vecBatches[0].m_pTexture, nullptr);
		EXPECT_EQ(m_pRenderer->GetMaterial(), &oMaterial);
		EXPECT_EQ(m_oDevice.m_pPrimTexture, oTexture.Get());
	}
	m_oDevice.m_vecBatches.clear();
	m_pRenderer->RenderRectangle(vA, vB, vA, vB);
	EXPECT_EQ(m_oDevice.m_vecBatches[0].m_pTexture, oTexture.Get());

	// Setting null clears both the renderer's material and the primitive shader's texture.
	m_pRenderer->SetMaterial(nullptr);
	EXPECT_EQ(m_oDevice.m_pPrimTexture, nullptr);
	EXPECT_EQ(m_pRenderer->GetMaterial(), nullptr);
	m_pRenderer->EndScene();
}

TEST_F(XUIRendererRecording, IndexedTriListBlendsWithoutDepthWritesThenPutsOpaqueStateBack)
{
	XUIRendererTexture oTexture(8, 8);
	T2GUIMaterial oMaterial;
	oMaterial.SetTexture(oTexture.Get());
	m_pRenderer->BeginScene();
	m_pRenderer->PushTransform(XUIRendererTranslation(7.0f, 0.0f), TVector2(0.0f, 0.0f), TVector2(0.0f, 0.0f));
	m_pRenderer->SetMaterial(&oMaterial);
	m_pRenderer->SetColour(0xFF336699);
	// Whatever was set before.
	m_oDevice.SetZMode(TFALSE, D3D11_COMPARISON_GREATER, TFALSE);
	m_oDevice.SetBlendMode(TFALSE, D3D11_BLEND_OP_MAX, D3D11_BLEND_DEST_COLOR, D3D11_BLEND_ONE);

	const TVector2 avPoints[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
	const TVector2 avUVs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	const TUINT16 auiIndices[6] = {3, 0, 1, 3, 1, 2};
	// Six indices of 2 bytes over 4 vertices, with x scaled by 0.5 and y by 2: point 2, (10, 10),
	// becomes (5, 20).
	m_pRenderer->RenderIndexedTriList(avPoints, avUVs, auiIndices, 6, 2, 4, 0.5f, 2.0f);

	ASSERT_EQ(m_oDevice.m_vecIndexedDraws.size(), 1u);
	const XUIRendererIndexedDraw& rDraw = m_oDevice.m_vecIndexedDraws[0];
	EXPECT_EQ(rDraw.m_eTopology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
	EXPECT_EQ(rDraw.m_eFormat, DXGI_FORMAT_R16_UINT);
	// Position, colour and texture coordinates: six 4-byte fields make 24 bytes.
	EXPECT_EQ(rDraw.m_uiStride, 24u);
	EXPECT_EQ(rDraw.m_vecIndices, (std::vector<TUINT32>{3, 0, 1, 3, 1, 2}));
	ASSERT_EQ(rDraw.m_vecVertices.size(), 4u);
	EXPECT_FLOAT_EQ(rDraw.m_vecVertices[2].x, 5.0f);
	EXPECT_FLOAT_EQ(rDraw.m_vecVertices[2].y, 20.0f);
	EXPECT_FLOAT_EQ(rDraw.m_vecVertices[2].z, 0.0f);
	EXPECT_EQ(rDraw.m_vecVertices[2].uiColour, 0xFF336699u);
	EXPECT_FLOAT_EQ(rDraw.m_vecVertices[2].u, 1.0f);
	EXPECT_FLOAT_EQ(rDraw.m_vecVertices[3].v, 1.0f);
	// Depth test on, less-or-equal, no writes; source alpha over inverse source alpha.
	EXPECT_EQ(rDraw.m_uiDepthKey & 0xFFu, 1u | (TUINT32(D3D11_COMPARISON_LESS_EQUAL) << 4));
	EXPECT_TRUE(rDraw.m_oBlend.m_bEnable);
	EXPECT_EQ(rDraw.m_oBlend.m_eSource, D3D11_BLEND_SRC_ALPHA);
	EXPECT_EQ(rDraw.m_oBlend.m_eDest, D3D11_BLEND_INV_SRC_ALPHA);
	// The primitive shader's programs, no culling, model-view times projection in c0-c3.
	EXPECT_TRUE(rDraw.m_bCullNone);
	EXPECT_TRUE(rDraw.m_bPrimVertexShader);
	EXPECT_TRUE(rDraw.m_bPrimLayout);
	EXPECT_EQ(rDraw.m_iPixelShader, int(XUIRendererRecordingDevice::PIXELSHADER_TEXTURED));
	EXPECT_EQ(rDraw.m_pSelected, oTexture.Get());
	TMatrix44 oExpected;
	oExpected.Multiply(m_oDevice.m_oContext.GetProjectionMatrix(), m_oDevice.m_oContext.GetModelViewMatrix());
	EXPECT_TRUE(rDraw.m_oConstants == oExpected);
	// The pushed x translation of 7 passes through the base scale of 2 and arrives as 14.
	EXPECT_FLOAT_EQ(m_oDevice.m_oContext.GetModelViewMatrix().m_f41, 14.0f);

	EXPECT_TRUE(m_oDevice.DepthTest());
	EXPECT_TRUE(m_oDevice.DepthWrite());
	EXPECT_EQ(m_oDevice.DepthComparison(), D3D11_COMPARISON_LESS_EQUAL);
	// The draw changed the depth mode twice, yet the fields above the low byte must come through
	// untouched.
	EXPECT_EQ(m_oDevice.m_uiDepthKey & ~0xFFull, kXUIRendererStencilBits);
	EXPECT_TRUE(m_oDevice.m_oBlend.m_bEnable);
	EXPECT_EQ(m_oDevice.m_oBlend.m_eOperation, D3D11_BLEND_OP_ADD);
	// One and zero let the source replace the destination, so blending stays enabled but the
	// result is opaque.
	EXPECT_EQ(m_oDevice.m_oBlend.m_eSource, D3D11_BLEND_ONE);
	EXPECT_EQ(m_oDevice.m_oBlend.m_eDest, D3D11_BLEND_ZERO);
	m_pRenderer->PopTransform();
	m_pRenderer->EndScene();
}

TEST_F(XUIRendererRecording, IndexedColouredStripDrawsUnderTheCurrentStateWithItsOwnColours)
{
	T2GUIMaterial oBare;
	m_pRenderer->BeginScene();
	m_pRenderer->SetMaterial(&oBare);
	// Taken after BeginScene and SetMaterial, so the comparison at the end covers the strip draw
	// alone.
	const int iZModeCalls = m_oDevice.m_iZModeCalls;
	const int iBlendCalls = m_oDevice.m_iBlendCalls;

	const TVector2 avPoints[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
	const TUINT32 auiColours[4] = {0x00FF0000, 0xFFFF0000, 0x0000FF00, 0xFF00FF00};
	const TUINT32 auiIndices[4] = {0, 1, 2, 3};
	// 4-byte indices select the 32-bit format, and the scale of 3 takes the last point, (1, 1), to
	// (3, 3).
	m_pRenderer->RenderIndexedTriStripColoured(avPoints, nullptr, auiColours, auiIndices, 4, 4, 4, 3.0f, 3.0f);

	ASSERT_EQ(m_oDevice.m_vecIndexedDraws.size(), 1u);
	const XUIRendererIndexedDraw& rDraw = m_oDevice.m_vecIndexedDraws[0];
	EXPECT_EQ(rDraw.m_eTopology, D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
	EXPECT_EQ(rDraw.m_eFormat, DXGI_FORMAT_R32_UINT);
	for (int i = 0; i < 4; i++)
	{
		// The array's colours must arrive unchanged, in place of the white that BeginScene set.
		EXPECT_EQ(rDraw.m_vecVertices[i].uiColour, auiColours[i]);
		EXPECT_FLOAT_EQ(rDraw.m_vecVertices[i].u, 0.0f);
		EXPECT_FLOAT_EQ(rDraw.m_vecVertices[i].v, 0.0f);
	}
	EXPECT_FLOAT_EQ(rDraw.m_vecVertices[3].x, 3.0f);
	// A material without a texture draws untextured.
	EXPECT_EQ(rDraw.m_iPixelShader, int(XUIRendererRecordingDevice::PIXELSHADER_COLOUR));
	EXPECT_EQ(rDraw.m_pSelected, nullptr);
	EXPECT_EQ(m_oDevice.m_iZModeCalls, iZModeCalls);
	EXPECT_EQ(m_oDevice.m_iBlendCalls, iBlendCalls);
	m_pRenderer->EndScene();
}

// A null report means that both indexed calls must draw; otherwise it is the assertion text to
// expect, and neither may draw.
struct XUIRendererIndexedRefusal
{
	const char* m_szName;
	int m_iVertexCount;
	int m_iIndexSize;
	TUINT32 m_uiLastIndex;
	const char* m_szReport;
};

TEST_F(XUIRendererRecording, IndexedDrawsOutsideTheVertexArrayAreRefused)
{
	// Sized for the largest count in the table, so each non-negative vertex count stays within
	// real storage even if a refusal were missing.
	static TVector2 s_avPoints[1100];
	static TUINT32 s_auiColours[1100];
	static TUINT32 s_auiIndices[3];
	// The limit is strict: 1023 vertices draw and 1024 do not. The last index may be at most the
	// count minus one, so 1022 passes with 1023 vertices while 10 fails with 10. A count of -1
	// gives the same report as one that is too large.
	const XUIRendererIndexedRefusal aCases[] = {
	    {"the largest draw", 1023, 4, 1022, nullptr},
	    {"1024 vertices", 1024, 4, 5, "iNumVerts < MAXVERTS"},
	    {"1100 vertices", 1100, 4, 5, "iNumVerts < MAXVERTS"},
	    {"a negative count", -1, 4, 0, "iNumVerts < MAXVERTS"},
	    {"3-byte indices", 10, 3, 5, "a_iIndexSize == 2 || a_iIndexSize == 4"},
	    {"an index at the vertex count", 10, 4, 10, "every index < iNumVerts"},
	};
	for (int i = 0; i < 1100; i++)
	{
		s_avPoints[i] = TVector2(TFLOAT(i), 1.0f);
		s_auiColours[i] = 0xFF000000u | TUINT32(i);
	}

	m_pRenderer->BeginScene();
	for (const XUIRendererIndexedRefusal& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		s_auiIndices[0] = 0;
		s_auiIndices[1] = 1;
		s_auiIndices[2] = rCase.m_uiLastIndex;
		// Without this, the draws of an accepted case would be counted against the next one.
		m_oDevice.m_vecIndexedDraws.clear();
		VarenTest::AssertCapture oCapture;
		m_pRenderer->RenderIndexedTriList(s_avPoints, nullptr, s_auiIndices, 3, rCase.m_iIndexSize,
		                                  rCase.m_iVertexCount, 1.0f, 1.0f);
		m_pRenderer->RenderIndexedTriStripColoured(s_avPoints, nullptr, s_auiColours, s_auiIndices, 3,
		                                           rCase.m_iIndexSize, rCase.m_iVertexCount, 1.0f, 1.0f);
		if (rCase.m_szReport == nullptr)
		{
			EXPECT_EQ(oCapture.Count(), 0u);
			// One draw from each call; the coloured strip is the second. Its last vertex is number
			// 1022, which is 0x3FE, hence the colour 0xFF0003FE.
			ASSERT_EQ(m_oDevice.m_vecIndexedDraws.size(), 2u);
			EXPECT_EQ(m_oDevice.m_vecIndexedDraws[1].m_vecVertices.size(), 1023u);
			EXPECT_EQ(m_oDevice.m_vecIndexedDraws[1].m_vecVertices[1022].uiColour, 0xFF0003FEu);
		}
		else
		{
			EXPECT_TRUE(oCapture.Saw(rCase.m_szReport));
			EXPECT_TRUE(m_oDevice.m_vecIndexedDraws.empty());
		}
	}
	m_pRenderer->EndScene();
}

TEST_F(XUIRendererRecording, ClipSavesTheWholeDepthKeyAndPutsItBack)
{
	m_pRenderer->BeginScene();
	// Test on, less (2), no writes makes the low byte 0x21. It differs from both the clip state
	// and the mode a finished batch leaves, so only a true restore can bring it back.
	m_oDevice.SetZMode(TTRUE, D3D11_COMPARISON_LESS, TFALSE);
	const TUINT64 uiSaved = m_oDevice.m_uiDepthKey;
	m_pRenderer->SetColour(0xFFFFFFFF);

	m_pRenderer->BeginClip(-10.0f, 10.0f, 10.0f, -10.0f);
	EXPECT_EQ(m_pRenderer->GetOldDepthState(), uiSaved);
	EXPECT_TRUE(m_oDevice.DepthTest());
	EXPECT_TRUE(m_oDevice.DepthWrite());
	EXPECT_EQ(m_oDevice.DepthComparison(), D3D11_COMPARISON_EQUAL);
	EXPECT_EQ(m_pRenderer->GetColour(), 0u);
	// With equal (3), test and writes on, the low byte is now 0x33. A refused nested begin must
	// leave this key alone.
	const TUINT64 uiClipping = m_oDevice.m_uiDepthKey;
	{
		VarenTest::AssertCapture oCapture;
		// Clips do not nest. Were this call to save the state again, the clip's own depth mode
		// would replace the caller's and the outer end would restore the wrong one.
		m_pRenderer->BeginClip(-5.0f, 5.0f, 5.0f, -5.0f);
		EXPECT_TRUE(oCapture.Saw("m_uiOldDepthState == 0"));
	}
	EXPECT_EQ(m_pRenderer->GetOldDepthState(), uiSaved);
	EXPECT_EQ(m_oDevice.m_uiDepthKey, uiClipping);

	// Set back to white so that the 0 found after EndClip is that call's doing and not left over
	// from BeginClip.
	m_pRenderer->SetColour(0xFFFFFFFF);
	m_pRenderer->EndClip(-10.0f, 10.0f, 10.0f, -10.0f);
	EXPECT_EQ(m_oDevice.m_uiDepthKey, uiSaved);
	// 0 marks that no clip is open, which is what lets the next BeginClip through and makes an
	// unpaired EndClip report.
	EXPECT_EQ(m_pRenderer->GetOldDepthState(), 0u);
	EXPECT_EQ(m_pRenderer->GetColour(), 0u);
	{
		// The end that paired with the refused begin.
		VarenTest::AssertCapture oCapture;
		m_pRenderer->EndClip(-5.0f, 5.0f, 5.0f, -5.0f);
		EXPECT_TRUE(oCapture.Saw("m_uiOldDepthState != 0"));
	}
	EXPECT_EQ(m_oDevice.m_uiDepthKey, uiSaved);
	m_pRenderer->EndScene();
}

// The rectangle is given in the order SetViewport takes it, the viewport as left, top, width,
// height. The expected viewport is read only when m_bChanges is set.
struct XUIRendererViewportCase
{
	const char* m_szName;
	TVector2 m_vTranslation;
	TFLOAT m_afRect[4];
	bool m_bChanges;
	TFLOAT m_afViewport[4];
};

TEST_F(XUIRendererRecording, SetViewportMapsToDisplayPixelsAndClamps)
{
	// Under the base (2, -2) at the display's centre.
	const XUIRendererViewportCase aCases[] = {
	    {"a 100 x 50 control", {0, 0}, {-50, 25, 50, -25}, true, {540, 310, 200, 100}},
	    {"fractions round outward across, inward down", {0, 0}, {-10.25f, 5.25f, 10.25f, -5.25f}, true, {619, 350, 42, 20}},
	    {"cut at the right edge", {300, 0}, {-50, 25, 50, -25}, true, {1140, 310, 140, 100}},
	    {"cut at the top edge", {0, -170}, {-50, 25, 50, -25}, true, {540, 0, 200, 70}},
	    {"wholly right of the display", {1000, 0}, {-50, 25, 50, -25}, false, {}},
	    {"wholly above the display", {0, -400}, {-50, 25, 50, -25}, false, {}},
	    {"of zero width", {0, 0}, {10, 25, 10, -25}, false, {}},
	};
	m_pRenderer->BeginScene();
	for (const XUIRendererViewportCase& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		// A marker that matches none of the expected results, so a viewport left alone can be told
		// from one that was set.
		m_oDevice.m_oViewport = {1.0f, 2.0f, 3.0f, 4.0f, 0.5f, 0.5f};
		m_pRenderer->PushTransform(XUIRendererTranslation(rCase.m_vTranslation.x, rCase.m_vTranslation.y),
		                           TVector2(0.0f, 0.0f), TVector2(0.0f, 0.0f));
		m_pRenderer->SetViewport(rCase.m_afRect[0], rCase.m_afRect[1], rCase.m_afRect[2], rCase.m_afRect[3]);
		// Popped before the checks, so the early continue below cannot leave a transform on the
		// stack.
		m_pRenderer->PopTransform();
		const D3D11_VIEWPORT& rViewport = m_oDevice.m_oViewport;
		if (!rCase.m_bChanges)
		{
			EXPECT_FLOAT_EQ(rViewport.TopLeftX, 1.0f);
			EXPECT_FLOAT_EQ(rViewport.MinDepth, 0.5f);
			continue;
		}
		EXPECT_FLOAT_EQ(rViewport.TopLeftX, rCase.m_afViewport[0]);
		EXPECT_FLOAT_EQ(rViewport.TopLeftY, rCase.m_afViewport[1]);
		EXPECT_FLOAT_EQ(rViewport.Width, rCase.m_afViewport[2]);
		EXPECT_FLOAT_EQ(rViewport.Height, rCase.m_afViewport[3]);
		EXPECT_FLOAT_EQ(rViewport.MinDepth, 0.0f);
		EXPECT_FLOAT_EQ(rViewport.MaxDepth, 1.0f);
	}

	// The viewport now covers the whole display, whatever the last case left.
	m_pRenderer->ResetViewport();
	EXPECT_FLOAT_EQ(m_oDevice.m_oViewport.TopLeftX, 0.0f);
	EXPECT_FLOAT_EQ(m_oDevice.m_oViewport.TopLeftY, 0.0f);
	EXPECT_FLOAT_EQ(m_oDevice.m_oViewport.Width, 1280.0f);
	EXPECT_FLOAT_EQ(m_oDevice.m_oViewport.Height, 720.0f);
	EXPECT_FLOAT_EQ(m_oDevice.m_oViewport.MaxDepth, 1.0f);
	m_pRenderer->EndScene();
}

TEST_F(XUIRendererRecording, ScaleToGUIDividesByDisplayOverGUI)
{
	TFLOAT fX = 100.0f, fY = 50.0f;
	// 100 / (1280 / 640) = 50 and 50 / (720 / 360) = 25. No scene is begun, so the ratio must not
	// depend on the transform stack.
	m_pRenderer->ScaleToGUI(fX, fY);
	EXPECT_FLOAT_EQ(fX, 50.0f);
	EXPECT_FLOAT_EQ(fY, 25.0f);

	// A root not sized yet spans the display.
	Varen::T2GUI::GetInstance()->GetRootElement()->SetDimensions(0.0f, 0.0f);
	fX = 100.0f;
	fY = 50.0f;
	m_pRenderer->ScaleToGUI(fX, fY);
	EXPECT_FLOAT_EQ(fX, 100.0f);
	EXPECT_FLOAT_EQ(fY, 50.0f);
}

TEST_F(XUIRendererRecording, TheStackHoldsThirtyOneAboveTheBaseAndRefusesMore)
{
	const TVector2 vZero(0.0f, 0.0f);
	m_pRenderer->BeginScene();
	for (int i = 0; i < 31; i++) m_pRenderer->PushTransform(XUIRendererTranslation(1.0f, 0.0f), vZero, vZero);
	EXPECT_EQ(m_pRenderer->GetTransformStackPointer(), 31);
	// Each push moves by 1 in GUI units, which the base doubles: 31 x 2 = 62.
	EXPECT_FLOAT_EQ(m_pRenderer->GetTopTransform().m_Pos.x, 62.0f);
	{
		VarenTest::AssertCapture oCapture;
		m_pRenderer->PushTransform(XUIRendererTranslation(1.0f, 0.0f), vZero, vZero);
		EXPECT_TRUE(oCapture.Saw("m_iTransformStackPointer < TRANSFORMSTACKSIZE"));
	}
	EXPECT_EQ(m_pRenderer->GetTransformStackPointer(), 31);
	EXPECT_FLOAT_EQ(m_pRenderer->GetTopTransform().m_Pos.x, 62.0f);

	// The refused push's pop takes nothing off; the others return exactly.
	m_pRenderer->PopTransform();
	EXPECT_EQ(m_pRenderer->GetTransformStackPointer(), 31);
	for (int i = 0; i < 31; i++) m_pRenderer->PopTransform();
	EXPECT_EQ(m_pRenderer->GetTransformStackPointer(), 0);
	// The base is back with its scale of 2, stored as 512 in 256ths.
	EXPECT_EQ(m_pRenderer->GetTopTransform().m_Rot[0].m_iX, 512);
	{
		VarenTest::AssertCapture oCapture;
		// The base itself cannot be popped: the call reports and the pointer stays at 0.
		m_pRenderer->PopTransform();
		EXPECT_TRUE(oCapture.Saw("m_iTransformStackPointer > 0"));
	}
	EXPECT_EQ(m_pRenderer->GetTransformStackPointer(), 0);
	m_pRenderer->EndScene();

	m_pRenderer->BeginScene();
	m_pRenderer->PushTransform(XUIRendererTranslation(1.0f, 0.0f), vZero, vZero);
	{
		VarenTest::AssertCapture oCapture;
		// Ending a scene with a transform still pushed is reported, so pushes and pops must
		// balance between BeginScene and EndScene.
		m_pRenderer->EndScene();
		EXPECT_TRUE(oCapture.Saw("0 == m_iTransformStackPointer"));
	}
	m_pRenderer->PopTransform();
}

} // namespace
