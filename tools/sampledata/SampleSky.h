#pragma once
// The sample sky, written into a region pack: the dome models "sky_base.txs",
// "sky_cloudsbig.txs" and "sky_cloudssmall.txs" (world models of two-texture materials: the
// base a whole hemisphere above the horizon, the cloud layers sheets of cloud in bands of it),
// and the star models "sky_base_stars.txs", "sky_cloudsbig_stars.txs" and
// "sky_cloudssmall_stars.txs" (one-texture materials of scattered white stars). The sky lerps a
// dome's colours by its texture: the base dome's texture is black, so it shows its layer's first
// colour (the zenith); the clouds' white shows the second (the horizon).

namespace VarenFormats {
class SkinModelWriter;
} // namespace VarenFormats

namespace SampleData {

void AddSky(VarenFormats::SkinModelWriter& a_rPack);
// The street's sky (SampleStreet.h), under the same model names: a base dome shaded by elevation
// from its layer's horizon colour up to its zenith colour, and cloud layers of drifting clouds,
// each a few overlapping puffs lit on top (the layer's horizon colour) and shaded below (its
// zenith colour); the star domes as AddSky's.
void AddStreetSky(VarenFormats::SkinModelWriter& a_rPack);

} // namespace SampleData
