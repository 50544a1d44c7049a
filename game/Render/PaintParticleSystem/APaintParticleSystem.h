#pragma once
// The drops of paint that fly off the hero: at most 50 at a time, each falling under gravity
// and leaving a short fading streak of line segments; a drop that carries a decal material is
// cast against the world each frame and on a hit starts an effect, vanishes, or leaves a
// paint decal. The system is a shader of its own so that it can put one packet per viewport
// into the sorted frame, where it draws every streak as one line list.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TShader.h"
#include "engine/Varen/T2DList.h"

namespace D3D11 {
class ID3D11Buffer;
class ID3D11InputLayout;
class ID3D11PixelShader;
class ID3D11VertexShader;
} // namespace D3D11

namespace Varen {
class TParticleEffect;
class TPhysicsPhantomContainer;
} // namespace Varen

class ACamera;

class APaintParticleSystem : public Varen::TShader
{
	TDECLARE_CLASS(APaintParticleSystem, Varen::TShader)

public:
	static constexpr TINT MAX_PARTICLES = 50;
	static constexpr TINT MAX_POINTS = 400;
	static constexpr TINT MAX_LINES = 200;
	static constexpr TINT ORDER_TABLE_PRIORITY = 5340;
	// Seconds a drop flies at most.
	static constexpr TFLOAT PARTICLE_LIFE = 2.0f;
	// Seconds between two streak segments.
	static constexpr TFLOAT SEGMENT_TIME = 0.05f;
	// Collision layers: what a drop's ray tests, and the layer of decal geometry.
	static constexpr TUINT32 RAY_LAYER = 0xA1;
	static constexpr TUINT32 DECAL_LAYER = 8;
	// Surface flags of the hit: "water" starts the drop's effect, "ink" swallows the drop.
	static constexpr TUINT32 SURFACE_EFFECT = 0x10;
	static constexpr TUINT32 SURFACE_KILL = 0x2000;

	struct PaintParticle : public Varen::T2DList<PaintParticle>::Node
	{
		PaintParticle();

		Varen::TVector4 m_vPosition;
		Varen::TVector4 m_vVelocity;
		TUINT32 m_uiColour;
		// Of the decal the drop leaves.
		TFLOAT m_fSize;
		TFLOAT m_fLife;
		// Null: the drop leaves no decal and is never cast against the world.
		Varen::TMaterial* m_pDecalMaterial;
		Varen::TParticleEffect* m_pEffect;
		// The point slot that follows the drop; -1 for none.
		TINT m_iHead;
		Varen::TPhysicsPhantomContainer* m_pStaticGeo;
		Varen::TPhysicsPhantomContainer* m_pDecalGeo;
	};

	class DummyMaterial : public Varen::TMaterial
	{
	};

	class DummyMesh : public Varen::TMesh
	{
	public:
		void OnDestroy() override { SetFlagBits(FLAGS_CREATED, TFALSE); }
	};

	explicit APaintParticleSystem(TFLOAT a_fGravity = 80.0f);
	~APaintParticleSystem() override;

	static APaintParticleSystem* GetInstance() { return s_Instance; }

	// The particle's id 0..49, or -1 when no record could be had. When none is free the oldest
	// drop without a decal is taken, else the oldest with one.
	TINT SpawnParticle(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvVelocity, TUINT32 a_uiColour,
	                   TFLOAT a_fSize, Varen::TMaterial* a_pDecalMaterial, Varen::TParticleEffect* a_pEffect,
	                   Varen::TPhysicsPhantomContainer* a_pStaticGeo, Varen::TPhysicsPhantomContainer* a_pDecalGeo);
	// Seconds.
	void Update(TFLOAT a_fDeltaTime);
	// One packet for the viewport that shows the camera; nothing when none does.
	void QueueRender(ACamera* a_pCamera);
	// Every drop free, every streak gone.
	void Reset();
	// While disabled nothing moves and nothing is drawn.
	void SetEnabled(TBOOL a_bEnabled) { m_bEnabled = a_bEnabled; }
	TBOOL IsEnabled() const { return m_bEnabled; }

	void OnDestroy() override;
	void StartFlush() override {}
	void EndFlush() override {}
	TBOOL Create() override;
	const TCHAR* GetShaderPrefix() override { return ""; }
	void Render(Varen::TRenderPacket* a_pPacket) override;

	const PaintParticle& GetParticle(TINT a_iId) const { return m_aParticles[a_iId]; }
	// A phantom about to be destroyed: drops in flight that test against it test the whole world.
	void ForgetPhantom(const Varen::TPhysicsPhantomContainer* a_pPhantom);

	TINT GetNumUsed() const { return m_lUsedList.Size(); }
	TINT GetNumDecal() const { return m_lDecalList.Size(); }
	TINT GetNumFree() const { return m_lFreeList.Size(); }
	TINT GetLineCount() const { return m_iLineCount; }
	TINT GetLine(TINT a_iIndex) const { return m_auiLines[a_iIndex]; }
	TUINT32 GetPointColour(TINT a_iSlot) const { return m_puiColours[a_iSlot]; }
	const Varen::TVector3& GetPoint(TINT a_iSlot) const { return m_pReadPoints[a_iSlot]; }
	Varen::TOrderTable& GetOrderTable() { return m_oOrderTable; }
	// The vertex colour of a streak point at a squared distance from the camera: full alpha
	// up to 40 units, none from a squared distance of 4600.
	static TUINT32 FadeByDistance(TUINT32 a_uiColour, TFLOAT a_fDistanceSq);

private:
	void UpdateParticle(PaintParticle* a_pParticle, TFLOAT a_fDeltaTime);
	void AddStreakSegment(PaintParticle* a_pParticle, const Varen::TVector4& a_rvOldPosition);
	void AppendLine(TINT a_iSlot);
	// Casts the drop's move and reacts to what it hits.
	void TestParticle(PaintParticle* a_pParticle, const Varen::TVector4& a_rvOldPosition);
	void KillParticle(PaintParticle* a_pParticle);
	void LeaveDecal(PaintParticle* a_pParticle, const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvNormal);

	DummyMaterial m_DummyMaterial;
	DummyMesh m_DummyMesh;
	Varen::TOrderTable m_oOrderTable;
	PaintParticle m_aParticles[MAX_PARTICLES];
	Varen::T2DList<PaintParticle> m_lUsedList;
	Varen::T2DList<PaintParticle> m_lDecalList;
	Varen::T2DList<PaintParticle> m_lFreeList;
	TFLOAT m_fGravity;
	TBOOL m_bEnabled;
	// Of the viewport being prepared; its translation is the camera position.
	Varen::TMatrix44 m_oCameraMatrix;
	TFLOAT m_fSegmentTimer;
	D3D11::ID3D11Buffer* m_pVertexBuffer;
	// The read buffer is drawn; the update builds the write buffer; they swap every update.
	Varen::TVector3* m_pReadPoints;
	Varen::TVector3* m_pWritePoints;
	// One per point slot, 0xAARRGGBB; a slot whose alpha is 0 is dead.
	TUINT32* m_puiColours;
	// The first (even) slot of each line; the line's second point is the next slot.
	TUINT16 m_auiLines[MAX_LINES];
	TINT m_iWritePos;
	TINT m_iLineCount;
	D3D11::ID3D11InputLayout* m_pInputLayout;
	D3D11::ID3D11VertexShader* m_pVertexShader;
	D3D11::ID3D11PixelShader* m_pPixelShader;

	static APaintParticleSystem* s_Instance;
};
