#pragma once
// CanvasGroup lives beside Canvas
#include "engine/ui/Canvas.h"
