#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TRender.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/FontWriter.h"

using namespace Varen;

namespace {

// A renderer without a device: only its display mode is asked for.
class T2GUITestRender final : public TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	TRenderContext* CreateRenderContext() override { return TNULL; }

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
};

// Counts the calls that would walk or draw it.
class T2GUITestElement : public T2GUIElement
{
public:
	void Tick(TFLOAT a_fDeltaTime) override
	{
		m_iTicks++;
		T2GUIElement::Tick(a_fDeltaTime);
	}
	TBOOL SkipRender() const override
	{
		m_iSkipRenderCalls++;
		return T2GUIElement::SkipRender();
	}
	void Render() override
	{
		m_iRenders++;
		T2GUIElement::Render();
	}

	TINT m_iTicks = 0;
	mutable TINT m_iSkipRenderCalls = 0;
	TINT m_iRenders = 0;
};

// Texture records as a container holds them, in static storage (below 4 GiB).
TTextureInfo s_oT2GUITestTextureInfo;
TTexture s_oT2GUITestTexture;

TMemoryHeapStats T2GUITestHeapStats(TMemoryHeap* a_pHeap)
{
	TMemoryHeapStats oStats;
	TMemory::GetHeapStats(a_pHeap, &oStats);
	return oStats;
}

class T2GUITest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		T2GUI::Close();
		delete m_pRender;
	}

	T2GUITestRender* m_pRender = TNULL;
};

TEST_F(T2GUITest, OpenSizesTheRootToTheDisplayAndCloseDestroysIt)
{
	EXPECT_EQ(T2GUI::GetInstance(), nullptr);
	m_pRender = new T2GUITestRender;
	T2GUI::Open(TNULL);
	ASSERT_NE(T2GUI::GetInstance(), nullptr);
	T2GUIElement* pRoot = T2GUI::GetInstance()->GetRootElement();
	ASSERT_NE(pRoot, nullptr);
	EXPECT_EQ(pRoot->GetWidth(), 1280.0f);
	EXPECT_EQ(pRoot->GetHeight(), 720.0f);
	EXPECT_EQ(pRoot->GetParent(), nullptr);
	const T2GUITransform& rTransform = pRoot->GetTransform();
	EXPECT_EQ(rTransform.m_Rot[0].m_iX, 256);
	EXPECT_EQ(rTransform.m_Rot[0].m_iY, 0);
	EXPECT_EQ(rTransform.m_Rot[1].m_iX, 0);
	EXPECT_EQ(rTransform.m_Rot[1].m_iY, 256);
	EXPECT_EQ(rTransform.m_Pos.x, 0.0f);
	EXPECT_EQ(rTransform.m_Pos.y, 0.0f);
	EXPECT_EQ(T2GUI::GetInstance()->GetRenderer(), nullptr);

	T2GUI::Close();
	EXPECT_EQ(T2GUI::GetInstance(), nullptr);
	// Closing twice is harmless.
	T2GUI::Close();

	// Without a display the root has no size.
	delete m_pRender;
	m_pRender = TNULL;
	T2GUI::Open(TNULL);
	EXPECT_EQ(T2GUI::GetInstance()->GetRootElement()->GetWidth(), 0.0f);
	EXPECT_EQ(T2GUI::GetInstance()->GetRootElement()->GetHeight(), 0.0f);
}

// A second open is reported; the instance it replaces is destroyed with its root, which lets
// go of the elements still hung on it.
TEST_F(T2GUITest, SecondOpenReportsAndReplacesTheFirstInstance)
{
	T2GUI::Open(TNULL);
	T2GUIElement oElement;
	T2GUI::GetInstance()->GetRootElement()->AddChildTail(&oElement);
	{
		VarenTest::AssertCapture oCapture;
		T2GUI::Open(TNULL);
		EXPECT_TRUE(oCapture.Saw("s_Instance == TNULL"));
		EXPECT_TRUE(oCapture.Saw("m_Children.m_pNext == &m_Children"));
	}
	ASSERT_NE(T2GUI::GetInstance(), nullptr);
	EXPECT_EQ(oElement.GetParent(), nullptr);
	EXPECT_FALSE(oElement.IsLinked());
	EXPECT_EQ(T2GUI::GetInstance()->GetRootElement()->GetFirstChild(), nullptr);
}

TEST_F(T2GUITest, TickAndRenderWalkTheRootOnlyWithARenderer)
{
	T2GUI::Open(TNULL);
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUITestElement oElement;
	T2GUITestElement oChild;
	pGUI->GetRootElement()->AddChildTail(&oElement);
	oElement.AddChildTail(&oChild);

	// No renderer: the frame is skipped without touching the tree.
	pGUI->Render();
	EXPECT_EQ(oElement.m_iSkipRenderCalls, 0);
	EXPECT_EQ(oElement.m_iRenders, 0);
	EXPECT_EQ(oChild.m_iRenders, 0);

	pGUI->Tick(0.5f);
	EXPECT_EQ(oElement.m_iTicks, 1);
	EXPECT_EQ(oChild.m_iTicks, 1);

	RecordingGUIRenderer oRenderer;
	pGUI->SetRenderer(&oRenderer);
	EXPECT_EQ(pGUI->GetRenderer(), &oRenderer);
	pGUI->Render();
	EXPECT_EQ(oElement.m_iRenders, 1);
	EXPECT_EQ(oChild.m_iRenders, 1);
	using Op = RecordingGUIRenderer::Op;
	EXPECT_EQ(oRenderer.GetOps(), (std::vector<Op>{Op::BeginScene, Op::PushTransform, Op::PushTransform,
	                                               Op::PushTransform, Op::PopTransform, Op::PopTransform,
	                                               Op::PopTransform, Op::EndScene}));
	EXPECT_TRUE(oRenderer.GetErrors().empty());

	oChild.Unlink();
	oElement.Unlink();
}

TEST_F(T2GUITest, MaterialsComeFromTheOpenHeapAndGoBack)
{
	TMemoryHeap* pHeap = TMemory::CreateHeap(64 * 1024, 0, "T2GUITest materials");
	ASSERT_NE(pHeap, nullptr);
	T2GUI::Open(pHeap);
	T2GUI* pGUI = T2GUI::GetInstance();
	s_oT2GUITestTextureInfo.m_uiWidth = 256;
	s_oT2GUITestTextureInfo.m_uiHeight = 128;
	s_oT2GUITestTexture.m_pInfo = &s_oT2GUITestTextureInfo;

	const TMemoryHeapStats oBefore = T2GUITestHeapStats(pHeap);
	T2GUIMaterial* pMaterial = pGUI->CreateMaterial(&s_oT2GUITestTexture);
	ASSERT_NE(pMaterial, nullptr);
	EXPECT_EQ(T2GUITestHeapStats(pHeap).m_uiNumAllocs, oBefore.m_uiNumAllocs + 1);
	EXPECT_TRUE(pMaterial->IsA(&TGetClass(T2GUIMaterial)));
	EXPECT_TRUE(pMaterial->IsCreated());
	EXPECT_EQ(pMaterial->GetTexture(), &s_oT2GUITestTexture);
	EXPECT_EQ(pGUI->GetTextureWidth(pMaterial), 256);
	EXPECT_EQ(pGUI->GetTextureHeight(pMaterial), 128);

	// No texture manager: a name finds nothing, and the material has no texture to measure.
	// Nothing is looked for, so nothing is reported missing.
	VarenTest::LogCapture oLog;
	EXPECT_EQ(pGUI->FindTexture("Data\\GUI\\Icons.tga"), nullptr);
	T2GUIMaterial* pUntextured = pGUI->CreateMaterial("Data\\GUI\\Icons.tga");
	EXPECT_EQ(pUntextured->GetTexture(), nullptr);
	EXPECT_EQ(pGUI->GetTextureWidth(pUntextured), 0);
	EXPECT_TRUE(oLog.Warnings().empty());

	pGUI->DestroyMaterial(pMaterial);
	pGUI->DestroyMaterial(pUntextured);
	pGUI->DestroyMaterial(TNULL);
	EXPECT_EQ(T2GUITestHeapStats(pHeap).m_uiNumAllocs, oBefore.m_uiNumAllocs);
	EXPECT_EQ(T2GUITestHeapStats(pHeap).m_uiUsed, oBefore.m_uiUsed);
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(pGUI->GetTextureHeight(TNULL), 0);
		EXPECT_TRUE(oCapture.Saw("a_pMaterial->IsA( &TGetClass( T2GUIMaterial ) )"));
	}
	T2GUI::Close();
	TMemory::DestroyHeap(pHeap);
	s_oT2GUITestTexture.m_pInfo = TNULL;
}

// Texture names through the texture manager on the GL device, which holds a 256 x 128 texture
// named "runtime".
class T2GUITextureNames : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		T2GUI::Open(TNULL);
		if (TTextureManager::GetSingleton() == TNULL) m_pTextures = new TTextureManager();
		TTextureInfo oInfo = {256, 128, 1, 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		m_pTexture = TTextureManager::GetSingleton()->CreateRuntimeTexture(oInfo);
	}
	void TearDown() override
	{
		if (m_pTexture != TNULL) TTextureManager::GetSingleton()->DestroyRuntimeTexture(m_pTexture);
		delete m_pTextures;
		T2GUI::Close();
		RenderFixture::TearDown();
	}

	TTextureManager* m_pTextures = TNULL;
	TTexture* m_pTexture = TNULL;
};

TEST_F(T2GUITextureNames, NamesAreLowerCasedCutAndStrippedOfTheirFolders)
{
	ASSERT_NE(m_pTexture, nullptr);
	T2GUI* pGUI = T2GUI::GetInstance();
	// The root takes the size of the renderer's display.
	const TRender::DisplayParams* pDisplay = m_pRender->GetCurrentDisplayParams();
	EXPECT_EQ(pGUI->GetRootElement()->GetWidth(), TFLOAT(pDisplay->m_iWidth));
	EXPECT_EQ(pGUI->GetRootElement()->GetHeight(), TFLOAT(pDisplay->m_iHeight));

	TTexture* pInvalid = TTextureManager::GetSingleton()->GetInvalidTexture();
	const std::string strFolders = "Data\\" + std::string(114, 'a');
	const struct
	{
		std::string m_strName;
		TBOOL m_bFound;
	} aCases[] = {
		{"runtime", TTRUE},
		{"RunTime", TTRUE},
		{"Data\\GUI\\RUNTIME", TTRUE},
		{"gui/runtime", TFALSE},
		{"runtime.tga", TFALSE},
		{"", TFALSE},
		// 127 characters are kept: the whole name, then one cut inside "runtime".
		{strFolders + "\\runtime", TTRUE},
		{strFolders + "aaaa\\runtime", TFALSE},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(pGUI->FindTexture(rCase.m_strName.c_str()), rCase.m_bFound ? m_pTexture : pInvalid)
		    << rCase.m_strName << " (" << rCase.m_strName.size() << ")";

	T2GUIMaterial* pMaterial = pGUI->CreateMaterial("UI\\Runtime");
	EXPECT_EQ(pMaterial->GetTexture(), m_pTexture);
	EXPECT_EQ(pGUI->GetTextureWidth(pMaterial), 256);
	EXPECT_EQ(pGUI->GetTextureHeight(pMaterial), 128);
	pGUI->DestroyMaterial(pMaterial);
}

// A material or font page whose texture the manager does not hold draws its invalid texture and
// is reported once per name looked for, however often and under whatever folder it is asked.
TEST_F(T2GUITextureNames, AMissingTextureIsReportedOncePerName)
{
	ASSERT_NE(m_pTexture, nullptr);
	T2GUI* pGUI = T2GUI::GetInstance();
	TTexture* pInvalid = TTextureManager::GetSingleton()->GetInvalidTexture();
	VarenTest::LogCapture oLog;
	std::vector<T2GUIMaterial*> vecMaterials;
	for (const char* szName : {"UI\\Missing.TGA", "missing.tga", "Runtime", "Data\\MISSING.tga", "other"})
		vecMaterials.push_back(pGUI->CreateMaterial(szName));
	EXPECT_EQ(vecMaterials[0]->GetTexture(), pInvalid);
	EXPECT_EQ(vecMaterials[2]->GetTexture(), m_pTexture);
	// Looking a name up without making a material reports nothing.
	EXPECT_EQ(pGUI->FindTexture("absent"), pInvalid);

	// Two fonts of the same two pages, neither held by the manager.
	T2GUIFontTestSupport::T2GUIFontContainers oContainers;
	TVRB* pVRB = oContainers.Load(VarenFormats::WriteFontFile({T2GUIFontTestSupport::TestFontSpec()}));
	ASSERT_NE(pVRB, nullptr);
	T2GUIFont oFont;
	T2GUIFont oSameFont;
	ASSERT_TRUE(oFont.CreateFromVRB(T2GUIFontTestSupport::TEST_FONT, pVRB));
	ASSERT_TRUE(oSameFont.CreateFromVRB(T2GUIFontTestSupport::TEST_FONT, pVRB));
	EXPECT_EQ(oFont.GetMaterial(1)->GetTexture(), pInvalid);

	// Each names the class that asked: this file's for the materials, the font for its pages.
	const std::vector<std::string> vecWarnings = oLog.Warnings();
	ASSERT_EQ(vecWarnings.size(), 4u);
	const char* const aszNamed[] = {"T2GUITest: texture 'missing.tga' not found", "T2GUITest: texture 'other' not found",
	                                "T2GUIFont: texture 'font_page0' not found", "T2GUIFont: texture 'font_page1' not found"};
	for (size_t i = 0; i < vecWarnings.size(); i++)
		EXPECT_EQ(vecWarnings[i].find(aszNamed[i]), 0u) << vecWarnings[i];
	for (T2GUIMaterial* pMaterial : vecMaterials) pGUI->DestroyMaterial(pMaterial);
}

} // namespace
