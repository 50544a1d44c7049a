#pragma once
// Fixtures of the particle tests: the particle system over the CPU capture (ParticleCapture.h)
// with a camera at the origin looking along +z, the system shader on the offscreen GL device,
// and a counter of the memory manager's allocations.

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TSysShader_DX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/TParticleSystem/TParticleMaterial.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/TParticleSystem/ParticleCapture.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace ParticleTest {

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


// Adds an effect of one system over the named settings, playing the keys.
void AddOneSystemEffect(VarenFormats::ParticleLibraryWriter& a_rWriter, const char* a_szName, const char* a_szSettings,
                        std::vector<VarenFormats::ParticleLibraryWriter::Key> a_vecKeys, bool a_bStealable = false);
// A finish callback that counts its calls in the int of its user data.
void CountFinishes(Varen::TParticleEffectInstance* a_pInstance, void* a_pCount);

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

// The system shader on the offscreen GL device's 16 x 16 target, under a 3D context with
// identity model-view and projection (positions are clip space: x right, y up; pixel rows count
// down from y = 1), with the order tables' static data; read back through the render fixture.
class ParticleGLFixture : public VarenTest::RenderFixture
{
protected:
	void SetUp() override;
	// Releases and deletes the particle system, then the shader and the context.
	void TearDown() override;

	// A particle system of the default parameters that owns the library of the writer's records,
	// loaded as a_szName and updated once; its material a_szMaterial in m_pMaterial.
	void StartSystem(const VarenFormats::ParticleLibraryWriter& a_rWriter, const char* a_szName, const char* a_szMaterial);
	// Draws what the material's pass queued into the target.
	static void FlushMaterial(const Varen::TParticleMaterial* a_pMaterial);

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecLibrary;
	Varen::TRenderContextDX11* m_pContext3D = nullptr;
	Varen::TSysShaderHAL* m_pShader = nullptr;
	Varen::TParticleSystem* m_pSystem = nullptr;
	Varen::TParticleMaterial* m_pMaterial = nullptr;
};

} // namespace ParticleTest
