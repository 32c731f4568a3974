// Only src/platform includes the SDL2 headers; elsewhere include a platform/ header.
#error "SDL2 headers are the platform layer's own: include a platform/ header instead"
