#pragma once
// CPU stand-ins for drawing particles: a system shader whose meshes lock into host arrays and
// log each draw, a renderer without a device whose context has a camera at the origin looking
// along +z, and a counter of the memory manager's allocations.

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TRender.h"
#include "engine/Shaders/TSysShader.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace ParticleTest {

class CaptureShader;

// A mesh whose storage is two host arrays; what was locked stays readable after the unlock.
class CaptureMesh final : public Varen::TSysMesh
{
public:
	explicit CaptureMesh(CaptureShader* a_pShader) : m_pShader(a_pShader) {}

	void SetZBias(TINT) override {}
	// Logs the draw with the context's model-view matrix.
	TBOOL Render() override;

	const std::vector<Vertex>& GetVertices() const { return m_vecVertices; }
	const std::vector<TUINT16>& GetIndices() const { return m_vecIndices; }
	// Counts passed to the last unlock.
	TUINT32 GetUnlockedVertices() const { return m_uiUnlockedVertices; }
	TUINT32 GetUnlockedIndices() const { return m_uiUnlockedIndices; }
	int GetLocks() const { return m_iLocks; }

protected:
	TBOOL CreateStorage() override;
	TBOOL LockStorage(LockBuffer* a_pLockBuffer) override;
	void UnlockStorage(TUINT16 a_uiNumVertices, TUINT16 a_uiNumIndices) override;

private:
	CaptureShader* m_pShader;
	std::vector<Vertex> m_vecVertices;
	std::vector<TUINT16> m_vecIndices;
	TUINT32 m_uiUnlockedVertices = 0;
	TUINT32 m_uiUnlockedIndices = 0;
	int m_iLocks = 0;
};

// The system shader singleton while it lives. Draws are logged in a fixed table, so that
// drawing allocates nothing.
class CaptureShader final : public Varen::TSysShader
{
public:
	struct Draw
	{
		const CaptureMesh* m_pMesh;
		const Varen::TMaterial* m_pMaterial;
		Varen::TMatrix44 m_oModelView;
		TUINT32 m_uiVertices;
	};

	static constexpr int MAX_DRAWS = 256;

	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TSysMaterial* CreateMaterial(const TCHAR* a_szName) override;
	Varen::TSysMesh* CreateMesh(const TCHAR* a_szName) override;

	// When set, the next meshes fail to be made (CreateMesh answers null).
	void SetRefuseMeshes(bool a_bRefuse) { m_bRefuseMeshes = a_bRefuse; }

	void LogDraw(const Draw& a_rDraw);
	int GetNumDraws() const { return m_iNumDraws; }
	const Draw& GetDraw(int a_iIndex) const { return m_aDraws[a_iIndex]; }
	void ClearDraws() { m_iNumDraws = 0; }

private:
	Draw m_aDraws[MAX_DRAWS];
	int m_iNumDraws = 0;
	bool m_bRefuseMeshes = false;
};

// A renderer without a device, its context the Direct3D 11 kind (which needs none).
class CpuParticleRender final : public Varen::TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	void SetInScene(bool a_bInScene) { m_bInScene = a_bInScene; }

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};

protected:
	Varen::TRenderContext* CreateRenderContext() override;
};

// Counts the memory manager's allocations while it lives (every new of the program goes
// through them).
class AllocationCounter
{
public:
	AllocationCounter();
	~AllocationCounter();
	AllocationCounter(const AllocationCounter&) = delete;
	AllocationCounter& operator=(const AllocationCounter&) = delete;

	// False on the C run-time route, where nothing can be counted.
	bool IsCounting() const { return m_bCounting; }
	int Count() const;

private:
	bool m_bCounting;
};


// A particle system at the game's numbers (80 generic objects, detail level 2) over the
// capture shader, in a device-less renderer whose camera sits at the origin looking along +z
// (near 1, far 1000), inside a scene, with identity model-view.
class ParticleSystemFixture : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// The game's parameters: the defaults with 80 generic objects.
	static Varen::TParticleSystemParams GameParams();
	// A loaded container of the library's bytes, owned by the caller (or handed to the system).
	Varen::TVRB* NewLibrary(const VarenFormats::ParticleLibraryWriter& a_rWriter);
	// A library of materials named after their sort keys' order: "m0", "m1", ... .
	static VarenFormats::ParticleLibraryWriter Materials(std::initializer_list<int> a_aiSortKeys);
	// A test particle object in use with a_iCount particles at a_rvCentre.
	Varen::TParticles* TakeTestParticles(int a_iCount, const Varen::TVector3& a_rvCentre,
	                                     Varen::TParticleMaterial* a_pMaterial);

	VarenFormatsTest::MemoryFiles m_oFiles;
	CpuParticleRender m_oRender;
	Varen::TRenderContext* m_pContext = nullptr;
	Varen::TCameraObject m_oCamera;
	CaptureShader* m_pShader = nullptr;
	Varen::TParticleSystem* m_pSystem = nullptr;
	std::vector<std::unique_ptr<std::vector<uint8_t>>> m_vecFiles;
};

} // namespace ParticleTest
