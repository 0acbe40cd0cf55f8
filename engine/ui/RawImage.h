#pragma once
// RawImage lives beside Image (they share the Graphic base and the inspector fields)
#include "engine/ui/Image.h"
