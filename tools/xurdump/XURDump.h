#pragma once
// Prints what the engine's reader makes of an XUI scene file: its element tree, each element's
// named frames and timelines, and the own level of figures, images, nine grids and texts.
//   one line per element, two spaces of indent per depth:
//     <Type> "<Id>" <width>x<height> [at (<x>, <y>)] [own level]
//   own levels: figure <n> points closed|open fill 0xAARRGGBB; image "<path>" mode <size mode>;
//     ninegrid "<texture>" <left> <top> <right> <bottom>; text "<text>" 0xAARRGGBB <point size>
//   below it, indented once more, its named frames, then its timelines, then its children:
//     frame "<name>" <frame> [command <c> "<target>"]
//     timeline "<controlled id>" <property count> props, keys <time> ...
// Sizes are in pixels (the file's sixths shown with %g), positions from the vector table. Text
// outside printable ASCII, quotes and backslashes are shown as \uXXXX.

#include <cstdint>
#include <string>

namespace Varen {
class TVRB;
class TXUIResource;
} // namespace Varen

namespace XURDump {

std::string DumpResource(const Varen::TXUIResource& a_rResource);
// A scene file's bytes; false when the reader refuses them (the text is then empty).
bool DumpFile(const void* a_pData, uint32_t a_uiSize, std::string& a_rText);
// Every "txui" asset of a loaded container, in symbol order, each as a line
// txui "<resource name>" followed by its tree; false when one is malformed (the others are
// still printed).
bool DumpContainer(const Varen::TVRB& a_rVRB, std::string& a_rText);

} // namespace XURDump
