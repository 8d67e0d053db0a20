# shellcheck shell=bash
# The completion function of fontblock-tool. It follows the table that make_completion.sh
# writes above it (the commands, the glyph actions, each command's options and the values
# they take), so it knows no option of its own.

# _fontblock_tool_reply WORDS...: the words that begin with the word being completed.
_fontblock_tool_reply() {
  mapfile -t COMPREPLY < <(compgen -W "$*" -- "$_fontblock_tool_cur")
}

# _fontblock_tool_files [WORDS...]: those words and the file names that fit.
_fontblock_tool_files() {
  # Outside a completion (a test calling the function) compopt has nothing to set.
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -W "$*" -- "$_fontblock_tool_cur"; compgen -f -- "$_fontblock_tool_cur")
}

# _fontblock_tool_value KEY OPTION: what OPTION of the command KEY takes ("TYPE VALUES..."),
# with the actions' command-level options too; fails for an option that takes none.
_fontblock_tool_value() {
  local key
  for key in "$1" "${1%% *}"; do
    if [[ -v _fontblock_tool_values["$key $2"] ]]; then
      _fontblock_tool_taken=${_fontblock_tool_values["$key $2"]}
      return 0
    fi
  done
  return 1
}

# shellcheck disable=SC2154 # the commands and the maps are the table's
_fontblock_tool() {
  local _fontblock_tool_cur=${COMP_WORDS[COMP_CWORD]} _fontblock_tool_taken
  local command="" action="" positionals=0 word i key=_
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == -* ]]; then
      # An option's value is the word after it.
      _fontblock_tool_value "$key" "$word" && ((i++))
    elif [ -z "$command" ]; then
      [[ " $_fontblock_tool_commands " == *" $word "* ]] && command=$word key=$word
    else
      ((positionals++))
      # A command with actions (glyph) takes its TARGET first, then the action.
      if [ $positionals -eq 2 ] && [[ " ${_fontblock_tool_actions[$command]:-} " == *" $word "* ]]; then
        action=$word key="$command $word" positionals=0
      fi
    fi
  done

  if ((COMP_CWORD > 1)) && _fontblock_tool_value "$key" "${COMP_WORDS[COMP_CWORD - 1]}"; then
    local type=${_fontblock_tool_taken%% *} values=${_fontblock_tool_taken#* }
    [ "$values" = "$_fontblock_tool_taken" ] && values=""
    if [ -n "$values" ]; then
      _fontblock_tool_reply "$values"
    elif [ "${COMP_WORDS[COMP_CWORD - 1]}" = --map ]; then
      _fontblock_tool_files "$_fontblock_tool_maps"
    elif [ "$type" = TEXT ]; then
      _fontblock_tool_files
    else
      COMPREPLY=()
    fi
  elif [[ $_fontblock_tool_cur == -* ]]; then
    local options=${_fontblock_tool_options[$key]:-}
    # An action takes its command's options too (--font after the action).
    [ -n "$action" ] && options+=" ${_fontblock_tool_options[$command]:-}"
    _fontblock_tool_reply "$(tr ' ' '\n' <<<"$options" | sort -u)"
  elif [ -z "$command" ]; then
    _fontblock_tool_reply "$_fontblock_tool_commands"
  elif [ -z "$action" ] && [ -n "${_fontblock_tool_actions[$command]:-}" ] && [ $positionals -eq 1 ]; then
    _fontblock_tool_reply "${_fontblock_tool_actions[$command]}"
  else
    _fontblock_tool_files
  fi
}
complete -F _fontblock_tool fontblock-tool
