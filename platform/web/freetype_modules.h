/* The FreeType modules the page's fonts need: TrueType outlines with their own hinting, drawn
   anti-aliased. The web build compiles FreeType with this list in place of its default one, so
   that the page carries none of the other font formats, rasterizers and hinters. */
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
