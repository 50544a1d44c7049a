// libFuzzer target: the decoder of TGA texture overrides (stb_image to R8G8B8A8) over
// arbitrary bytes, into the layer's texture description without a device. A decoded image
// must be described consistently, and its pixels are read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/d3d11/D3D11TextureLoader.h"

// stb_image's implementation is compiled into the target from the packaged header, so that
// the fuzzer sees its coverage; these definitions take the place of the shared library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace D3D11;

namespace {

volatile TUINT8 s_uiSink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	RGBAImage oImage;
	if (FAILED(oImage.DecodeTGA(a_pData, a_uiSize)))
		return 0;
	const D3D11_TEXTURE2D_DESC& rDesc = oImage.GetDesc();
	const D3D11_SUBRESOURCE_DATA& rLevel = oImage.GetLevel();
	if (rDesc.Width == 0 || rDesc.Height == 0 || rDesc.MipLevels != 1 || rDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM ||
	    rLevel.pSysMem != oImage.GetPixels() || rLevel.SysMemPitch != rDesc.Width * 4 ||
	    rLevel.SysMemSlicePitch != rLevel.SysMemPitch * rDesc.Height)
		abort();
	// The first and last pixel rows.
	TUINT8 uiSum = 0;
	for (UINT i = 0; i < rLevel.SysMemPitch; i++)
		uiSum += oImage.GetPixels()[i] + oImage.GetPixels()[rLevel.SysMemSlicePitch - 1 - i];
	s_uiSink = uiSum;
	return 0;
}
