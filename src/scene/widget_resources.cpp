/*
 * Defines the widgets' shared pointers; InstantTextSwitch starts on a zero word, never null.
 */
#include "scene/widget_resources.h"

Font* DefaultFont = nullptr;
Surface* SystemImage = nullptr;
const int32_t kInstantTextOff = 0;
const int32_t* InstantTextSwitch = &kInstantTextOff;
