// Only src/platform includes the freetype2 headers; elsewhere include a platform/ header.
#error "freetype2 headers are the platform layer's own: include a platform/ header instead"
