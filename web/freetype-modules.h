/* The FreeType modules the page links: the game's fonts are TrueType outlines drawn anti-aliased
 * (SDL2_ttf), so the other font formats, the auto-hinter and the other renderers stay out.
 * scripts/build-web-deps.sh puts this over FreeType's own include/freetype/config/ftmodule.h. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
