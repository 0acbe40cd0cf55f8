#pragma once
#include <cstdint>
#include <string>

#include "game/art/ArtNames.h"
#include "engine/assets/Assets.h"

namespace velmoro::art {

enum class ArtDetail {
    Full,        // pixels and samples
    // Names and sizes only. The SDL backend paints a catalogue picture the first time it draws
    // it, so start-up pays only for what is on screen, and a headless run that never draws never
    // paints; the sounds are made on a worker (AudioClip::pending)
    SizesOnly,
};

// How the sounds of a SizesOnly book are made: all on a worker from start-up, for a host that plays
// them; or each one the first time a device plays it, for a host that never does (headless: the
// clips' lengths, which play times rest on, are known without the samples)
enum class SoundMaking { OnAWorker, WhenPlayed };

// Fills the asset store with every picture and sound of the catalogue (ArtNames.h), and registers
// PaintTexture as the store's painter (the renderer paints a SizesOnly picture through it). A texture or
// clip that already exists under a catalogue name (content referred to it first) is kept: its
// pixels are filled in place and its version bumped, so sprites and materials holding it see the
// new picture. Deterministic: the same bytes every time, whenever each picture is painted.
// Cost (Full): about 0.2 s for the ~110 pictures, most of it the 56 character cards.
void PaintArtBook(ArtDetail detail = ArtDetail::Full, SoundMaking sounds = SoundMaking::OnAWorker);

// One catalogue picture or sound, made fresh into the given object; false for a name that is not
// in the catalogue (the object is left alone)
bool PaintTexture(const std::string& name, Texture& into);
bool SynthesiseClip(const std::string& name, AudioClip& into);

// A hash over every catalogue texture and clip currently in the store (names, sizes, bytes)
uint64_t ArtBookHash();

} // namespace velmoro::art
