/*
 * Fills a new record image on each call and returns its VRB bytes, so calls share no state.
 */
#include "tools/sampledata/SampleScoring.h"

#include "tools/formats/RecordImage.h"
#include "tools/formats/ScorePropertiesWriter.h"

namespace SampleData {

std::vector<uint8_t> ScoreProperties()
{
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteScoreProperties(oImage, VarenFormats::DefaultScoreProperties());
	return oImage.ToVRB();
}

} // namespace SampleData
