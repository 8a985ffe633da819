# Writes the AppStream metainfo VF_METAINFO_OUT from the template data/vgafractals.metainfo.xml.in
# for the app id VF_APP_ID, version PROJECT_VERSION of VF_RELEASE_DATE. The screenshots are
# listed only under VF_SCREENSHOTS_ADDRESS and the update contact only as VF_CONTACT, when given:
# the project names no address of its own. Included by data/CMakeLists.txt, and run with
# cmake -P by tests/install_test.sh to check the other choices.
set(VF_SCREENSHOTS "")
if(VF_SCREENSHOTS_ADDRESS)
  set(shot_list
      "mandelbrot|The Mandelbrot explorer's first view"
      "mandelbrot-zoom|A zoomed view of the Mandelbrot set"
      "cosh|The hyperbolic cosine explorer"
      "show|A picture of the mixed show, fitted to the window"
      "menu|The menu")
  string(APPEND VF_SCREENSHOTS
         "  <!-- The program's own headless pictures, as scripts/metainfo-screenshots.sh renders them -->\n"
         "  <screenshots>\n")
  set(kind " type=\"default\"")
  foreach(shot IN LISTS shot_list)
    string(REPLACE "|" ";" parts "${shot}")
    list(GET parts 0 file)
    list(GET parts 1 caption)
    string(APPEND VF_SCREENSHOTS
           "    <screenshot${kind}>\n"
           "      <caption>${caption}</caption>\n"
           "      <image type=\"source\" width=\"640\" height=\"480\">${VF_SCREENSHOTS_ADDRESS}/${file}.png</image>\n"
           "    </screenshot>\n")
    set(kind "")
  endforeach()
  string(APPEND VF_SCREENSHOTS "  </screenshots>\n")
endif()
set(VF_UPDATE_CONTACT "")
if(VF_CONTACT)
  set(VF_UPDATE_CONTACT "  <update_contact>${VF_CONTACT}</update_contact>\n")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/vgafractals.metainfo.xml.in" "${VF_METAINFO_OUT}" @ONLY)
