/*
 * Holds one device, its context and a map of named objects in file statics. The first successful
 * Acquire makes the device, and later calls reset and share it. The statics keep their own
 * references until the test environment's TearDown gives them up after the last case.
 */
#include "tests/support/SharedDevice.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/d3d11/D3D11Device.h"

namespace VarenTest {

namespace {

D3D11::ID3D11Device* s_pDevice = nullptr;
D3D11::ID3D11DeviceContext* s_pContext = nullptr;
std::map<std::string, D3D11::IUnknown*> s_mapKept;

// Releases the device when the program's cases have run, while the driver is still whole.
class SharedDeviceRelease : public testing::Environment
{
public:
	void TearDown() override
	{
		for (auto& rEntry : s_mapKept) rEntry.second->Release();
		s_mapKept.clear();
		if (s_pContext != nullptr) {
			// Unbinds what the context still holds, so that those references go before the context
			// and device do.
			s_pContext->ClearState();
			s_pContext->Release();
		}
		if (s_pDevice != nullptr) s_pDevice->Release();
		s_pContext = nullptr;
		s_pDevice = nullptr;
	}
};

// Registered during static initialisation, before RUN_ALL_TESTS; the framework owns and deletes
// the object.
testing::Environment* const s_pRelease = testing::AddGlobalTestEnvironment(new SharedDeviceRelease);

} // namespace

bool SharedDevice::Acquire(D3D11::ID3D11Device** a_ppDevice, D3D11::ID3D11DeviceContext** a_ppContext)
{
	*a_ppDevice = nullptr;
	*a_ppContext = nullptr;
	if (s_pDevice == nullptr &&
	    D3D11::D3D11CreateDevice(nullptr, D3D11::D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
	                             D3D11::D3D11_SDK_VERSION, &s_pDevice, nullptr, &s_pContext) != D3D11::S_OK)
		return false;
	static_cast<D3D11::Device*>(s_pDevice)->MakeCurrent(nullptr);
	s_pContext->ClearState();
	// These references are the caller's; the statics keep theirs, so a case's Release does not end
	// the device.
	s_pDevice->AddRef();
	s_pContext->AddRef();
	*a_ppDevice = s_pDevice;
	*a_ppContext = s_pContext;
	return true;
}

// The pointer is borrowed: no reference is added, so the caller must not release it.
D3D11::IUnknown* SharedDevice::Find(const std::string& a_strName)
{
	auto it = s_mapKept.find(a_strName);
	return it != s_mapKept.end() ? it->second : nullptr;
}

void SharedDevice::Keep(const std::string& a_strName, D3D11::IUnknown* a_pObject)
{
	// A new name starts as a null slot; a name used before has its old object released.
	D3D11::IUnknown*& rpSlot = s_mapKept[a_strName];
	if (rpSlot != nullptr) rpSlot->Release();
	rpSlot = a_pObject;
}

} // namespace VarenTest
