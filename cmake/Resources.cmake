# Builds files into a program as data (see kit/storage/Resources.h).
#
#   tbx_add_resources(<target> NAME <table>
#       [TYPE <code>] FILES <file>...
#       [TYPE <code>] [ID <number>] ENTRY <resource name> <file> ...)
#
# An entry takes its id from a preceding `ID <number>` (for that one entry
# only); otherwise ids count from 1 in the order given. Two entries of one
# type may not share a name or an id. Each file becomes a generated source
# with one byte array, rebuilt when the file changes; a table source, written
# at configure time, lists them with their type, id and name and defines
# tbx_resource_table_<table>(). The call must come from the directory that
# creates <target> (a rule of CMake for generated sources). An empty list of
# files gives an empty table.

set(TBX_RESOURCE_TO_CPP ${CMAKE_CURRENT_LIST_DIR}/ResourceToCpp.cmake)

function(tbx_resource_check_type code)
    string(LENGTH "${code}" length)
    if(NOT length EQUAL 4 OR code MATCHES "['\\\\]")
        message(FATAL_ERROR "tbx_add_resources: type '${code}' is not four plain characters")
    endif()
endfunction()

function(tbx_resource_default_type file result)
    get_filename_component(extension ${file} LAST_EXT)
    string(TOLOWER "${extension}" extension)
    if(extension STREQUAL ".png")
        set(${result} "PNG " PARENT_SCOPE)
    else()
        message(FATAL_ERROR "tbx_add_resources: ${file} needs a TYPE")
    endif()
endfunction()

# Escapes a text for a C string literal.
function(tbx_resource_c_string text result)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(tbx_add_resources target)
    if(NOT ARGV1 STREQUAL "NAME" OR ARGC LESS 3)
        message(FATAL_ERROR "tbx_add_resources(${target} NAME <table> ...): NAME missing")
    endif()
    set(table ${ARGV2})
    if(NOT table MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "tbx_add_resources: table name '${table}' is not an identifier")
    endif()
    list(SUBLIST ARGV 3 -1 arguments)

    set(output_dir ${CMAKE_CURRENT_BINARY_DIR}/tbx_resources_${table})
    set(type "")
    set(mode "")
    set(pending_name "")
    set(pending_id "")
    set(index 0)
    set(declarations "")
    set(items "")
    set(sources "")
    set(seen_keys "")
    list(LENGTH arguments count)
    set(position 0)
    while(position LESS count)
        list(GET arguments ${position} word)
        math(EXPR position "${position} + 1")
        if(word STREQUAL "TYPE")
            list(GET arguments ${position} type)
            math(EXPR position "${position} + 1")
            tbx_resource_check_type("${type}")
            continue()
        elseif(word STREQUAL "ID")
            list(GET arguments ${position} pending_id)
            math(EXPR position "${position} + 1")
            if(NOT pending_id MATCHES "^-?[0-9]+$")
                message(FATAL_ERROR "tbx_add_resources: id '${pending_id}' is not a number")
            endif()
            continue()
        elseif(word STREQUAL "FILES")
            set(mode files)
            continue()
        elseif(word STREQUAL "ENTRY")
            list(GET arguments ${position} pending_name)
            math(EXPR position "${position} + 1")
            list(GET arguments ${position} word)
            math(EXPR position "${position} + 1")
            set(mode entry)
        elseif(NOT mode STREQUAL "files")
            message(FATAL_ERROR "tbx_add_resources: unexpected '${word}'")
        endif()

        get_filename_component(file ${word} ABSOLUTE)
        if(mode STREQUAL "entry")
            set(name "${pending_name}")
            set(mode "")
        else()
            get_filename_component(name ${file} NAME_WLE)
        endif()
        set(entry_type "${type}")
        if(entry_type STREQUAL "")
            tbx_resource_default_type(${file} entry_type)
        endif()
        set(key "${entry_type}:${name}")
        if(key IN_LIST seen_keys)
            message(FATAL_ERROR "tbx_add_resources: '${name}' of type '${entry_type}' twice")
        endif()
        list(APPEND seen_keys "${key}")
        if(pending_id STREQUAL "")
            math(EXPR id "${index} + 1")
        else()
            set(id ${pending_id})
            set(pending_id "")
        endif()
        set(id_key "${entry_type}#${id}")
        if(id_key IN_LIST seen_keys)
            message(FATAL_ERROR "tbx_add_resources: id ${id} of type '${entry_type}' twice")
        endif()
        list(APPEND seen_keys "${id_key}")

        set(symbol tbx_res_${table}_${index})
        set(source ${output_dir}/${symbol}.cpp)
        add_custom_command(OUTPUT ${source}
            COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${source} -DSYMBOL=${symbol}
                    -P ${TBX_RESOURCE_TO_CPP}
            DEPENDS ${file} ${TBX_RESOURCE_TO_CPP}
            COMMENT "Building resource ${name} into ${target}"
            VERBATIM)
        list(APPEND sources ${source})
        tbx_resource_c_string("${name}" c_name)
        string(APPEND declarations
            "extern const unsigned char ${symbol}[];\nextern const size_t ${symbol}_size;\n")
        string(APPEND items
            "        {'${entry_type}', ${id}, \"${c_name}\", ${symbol}, ${symbol}_size},\n")
        math(EXPR index "${index} + 1")
    endwhile()

    if(index EQUAL 0)
        set(body "    static const tbx_resource_table table{nullptr, 0};\n")
    else()
        set(body "    static const tbx_resource items[] = {\n${items}    }")
        string(APPEND body ";\n    static const tbx_resource_table table{items, ${index}};\n")
    endif()
    set(table_source ${output_dir}/tbx_resource_table_${table}.cpp)
    file(CONFIGURE OUTPUT ${table_source} @ONLY CONTENT
"// Written by tbx_add_resources for ${target}; changes are overwritten.
#include \"Resources.h\"

${declarations}
// The items are built on the first call, after the arrays they point to.
TBX_DECLARE_RESOURCE_TABLE(${table})
{
${body}    return &table;
}
")
    target_sources(${target} PRIVATE ${table_source} ${sources})
    # The table source includes Resources.h of the kit's storage layer.
    target_link_libraries(${target} PRIVATE tbxkit_storage)
endfunction()
