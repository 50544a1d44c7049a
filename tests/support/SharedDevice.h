#pragma once
// One headless Direct3D 11 device for all the cases of a test program: a GL context and the
// driver's threads cost more to make than most cases take to run.

#include <string>

#include "platform/d3d11/D3D11.h"

namespace VarenTest {

class SharedDevice
{
public:
	// Makes the device on first use. Each call makes its GL context current again (other
	// cases make devices of their own), unbinds everything from its context and hands out a
	// new reference to both, which the caller releases. False when no device can be made.
	static bool Acquire(D3D11::ID3D11Device** a_ppDevice, D3D11::ID3D11DeviceContext** a_ppContext);

	// Objects made once for the device and released with it (compiled fixture shaders);
	// null when none is kept under the name. Keep takes over the caller's reference.
	static D3D11::IUnknown* Find(const std::string& a_strName);
	static void Keep(const std::string& a_strName, D3D11::IUnknown* a_pObject);
};

} // namespace VarenTest
