// Only src/platform includes the fontconfig headers; elsewhere include a platform/ header.
#error "fontconfig headers are the platform layer's own: include a platform/ header instead"
