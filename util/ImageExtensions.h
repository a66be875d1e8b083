// ImageExtensions: change only the alpha of a widget's or a renderer's colour.
#pragma once

#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"

namespace ImageExtensions {

inline void SetAlpha(platform::Graphic& image, float alpha) { image.color.a = alpha; }

// Sprites are drawn by a renderer: its material's colour carries the alpha.
inline void SetAlpha(platform::Renderer& sprite, float alpha) { sprite.material.color.a = alpha; }

}  // namespace ImageExtensions
