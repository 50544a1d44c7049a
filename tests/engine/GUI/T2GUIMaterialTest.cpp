/*
 * Checks a GUI material's starting state, that its texture is shared with the base class while its
 * wrap modes and flags are kept separately, and that the class registry can build one by name.
 * Each test makes its own material.
 */
#include <gtest/gtest.h>

#include "engine/GUI/T2GUIMaterial.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Varen/TClass.h"

using namespace Varen;

namespace {

TEST(T2GUIMaterial, StartsWithOneEmptyTextureWrappedBothWays)
{
	T2GUIMaterial oMaterial;
	EXPECT_EQ(oMaterial.GetTexture(), nullptr);
	EXPECT_EQ(oMaterial.GetNumTextures(), 1);
	EXPECT_EQ(oMaterial.GetWrapU(), T2GUIMaterial::WRAP);
	EXPECT_EQ(oMaterial.GetWrapV(), T2GUIMaterial::WRAP);
	EXPECT_EQ(oMaterial.GetWrapU(), 1);
	EXPECT_EQ(oMaterial.GetSetting(), 1);
	EXPECT_EQ(oMaterial.GetGUIFlags(), 0u);
	EXPECT_FALSE(oMaterial.IsCreated());

	// The texture is stage 0 of the material base.
	alignas(TTexture) unsigned char aT2GUIMaterialTexture[sizeof(TTexture)] = {};
	// Zeroed, aligned bytes serve as the texture without constructing one, because the checks just
	// compare its address.
	TTexture* pTexture = reinterpret_cast<TTexture*>(aT2GUIMaterialTexture);
	oMaterial.SetTexture(pTexture);
	EXPECT_EQ(oMaterial.GetTexture(), pTexture);
	EXPECT_EQ(oMaterial.TMaterial::GetTexture(0), pTexture);

	// Changing U alone shows that the two directions are stored apart: U then reads 3 while V
	// stays at 1.
	oMaterial.SetWrapU(T2GUIMaterial::CLAMP);
	oMaterial.SetFlags(0x40);
	EXPECT_EQ(oMaterial.GetWrapU(), 3);
	EXPECT_EQ(oMaterial.GetWrapV(), 1);
	EXPECT_EQ(oMaterial.GetGUIFlags(), 0x40u);
	// The base's flags are apart.
	EXPECT_EQ(oMaterial.GetFlags(), 0u);
}

TEST(T2GUIMaterial, TheClassRegistryCreatesItByName)
{
	TClass* pClass = TClass::Find("T2GUIMaterial");
	ASSERT_NE(pClass, nullptr);
	EXPECT_EQ(pClass, &TGetClass(T2GUIMaterial));
	EXPECT_TRUE(pClass->IsA(&TGetClass(TMaterial)));

	TObject* pObject = pClass->CreateObject();
	ASSERT_NE(pObject, nullptr);
	EXPECT_TRUE(pObject->IsA(&TGetClass(T2GUIMaterial)));
	// CreateObject returns the base type, so this cast rests on the IsA check above.
	T2GUIMaterial* pMaterial = static_cast<T2GUIMaterial*>(pObject);
	EXPECT_EQ(pMaterial->GetWrapV(), T2GUIMaterial::WRAP);
	EXPECT_TRUE(pMaterial->Create());
	pMaterial->DestroyMaterial();
}

} // namespace
