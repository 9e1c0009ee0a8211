// Keeps in the program what only its modules call (ModuleInterface.list):
// the linker takes a part of the layer's library only where something
// refers to it, and the pixel painter is the backends' alone.
#include "PixelPainter.h"

#include <typeinfo>

extern const std::type_info& ModulePixelPainter;
const std::type_info& ModulePixelPainter = typeid(TPixelPainter);
