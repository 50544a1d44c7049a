#pragma once
// The sample's extras (front-end package), every part at the load-order id its class reads
// (empty "Dummy<n>" groups fill the places between):
//
// "extras.xur": "ExtrasScene", an APlomExtrasMenu: a column of navigation buttons, galleries
// (7, the default focus), movies (6), cut-scenes (5), concept art (4), credits (3) and music
// (12), each opening its scene file, the back button (8) and the "new" markers of the first
// three (9 to 11).
// "galleries.xur", "cutscenes.xur", "movies.xur": "Galleries" (APlomGalleries), "Cutscenes"
// (APlomCutscenes) and "Movies" (APlomMovies), each its back button (3), the carousel of the
// skin's "TrackCarousel" visual (4), its field (5, the default focus), the arrows (6 next,
// 7 previous) and the caption (8).
// "gallery.xur": "Gallery", an APlomGallery: its frame figure (1), the picture (2), the back
// button (3) and the arrows (6 next, 7 previous); the scene's frames "169" to "End169".
// "concept.xur": "Concepts", an APlomConceptsMenu: the back button (3), a button that plays
// the concept movie (4, the default focus) and one that shows the concept picture (5).
// "trackselection.xur": "MusicSelectMenu", an APlomTrackSelection: the parts of the carousel
// menus at their ids, the track carousel (an APlomTrackList of the skin's "TrackCarousel" visual,
// 4) inside a scene "MusicScene" (3), so that its items show the tracks' names; its field (5,
// the default focus), whose press opens the mixer with the current track, the arrows, the
// caption and the back button (9).
// "musicmixer.xur": "MusicMixerScene", an APlomMusicMixer: the track's mood ("TrackName"),
// "LoadingText", the intensity bar "MusicIntensity" and the seven colour buttons in a row from
// "RedSelect" (the default focus) to "BrownSelect"; the scene's frames "Pulse" to "EndPulse"
// (two seconds) fade the panel.
// "popupmusicmixer.xur": "MixerPopup", an APlomPopupMusicMixer: "btnContinue" (the default
// focus), "btnChangeTune" and "btnQuit" in a column.
// Everything stays in the left third of the screen or frames the picture.
//
// With them: the pictures' material libraries, the extras' two backdrop clips and the clips the
// sample profile can play (the concept movie, cut-scene 0 is the opening movie, movies 0 and 4).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleUI.h"

namespace SampleData {

// The concept buttons' ids: the movie one plays "ConceptReel".
constexpr const char16_t* EXTRAS_CONCEPT_MOVIE_BUTTON = u"bik_ConceptReel";
constexpr const char* EXTRAS_CONCEPT_MOVIE = "ConceptReel";
constexpr const char16_t* EXTRAS_CONCEPT_PICTURE_BUTTON = u"bkg_concept1";
constexpr const char* EXTRAS_CONCEPT_PICTURE = "bkg_concept1";
// The scene round the track carousel: a carousel in a scene of this id lists music tracks.
constexpr const char16_t* EXTRAS_MUSIC_SCENE = u"MusicScene";
// The music selection the extras' music entry opens.
constexpr const char16_t* EXTRAS_TRACK_SELECTION_FILE = u"trackselection.xur";
// The extras' backdrop loops: the extras page's and the one behind the galleries and credits.
constexpr BackdropClip EXTRAS_BACKDROP_CLIPS[] = {{"LOOP_EXTRASa", 0x6040A0}, {"LOOP_EXTRASb", 0x40A060}};
// Texels of a picture tile.
constexpr uint32_t EXTRAS_PICTURE_TILE_WIDTH = 16;
constexpr uint32_t EXTRAS_PICTURE_TILE_HEIGHT = 8;

std::vector<UIFile> ExtrasSceneFiles();

// A file below the data folder.
struct ExtrasDataFile
{
	std::string m_strPath;
	std::vector<uint8_t> m_vecBytes;
};
// A picture's material library: six one-colour tiles "<name>_1.tga" to "<name>_6.tga", shaded
// by a_uiShade.
std::vector<uint8_t> ExtrasPictureLibrary(const std::string& a_strName, uint32_t a_uiShade);
// The picture libraries ("matlibs/<name>.vrb": gallery 0's seven, the concept picture and the
// other galleries', SampleGalleries.h) and the movie clips.
std::vector<ExtrasDataFile> ExtrasDataFiles();

} // namespace SampleData
