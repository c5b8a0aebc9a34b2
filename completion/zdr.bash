# bash completion for zdr: its subcommands, each one's options, and file names for the
# operands.
_zdr() {
  local cur prev subcommand i
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  local subcommands="ls info cat check extract scan add replace rm mv compact mount"
  subcommand=
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      -*) ;;
      *) subcommand=${COMP_WORDS[i]}; break ;;
    esac
  done
  if [ -z "$subcommand" ]; then
    COMPREPLY=($(compgen -W "$subcommands --help --version" -- "$cur"))
    return
  fi
  case $prev in
    -p | --at) COMPREPLY=($(compgen -W "0 auto" -- "$cur")); return ;;
    --codepage) COMPREPLY=($(compgen -W "437 850 852 866 1252" -- "$cur")); return ;;
    -C | --directory) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    -o)
      COMPREPLY=($(compgen -W "allow_other allow_root auto_unmount fsname= debug" -- "$cur"))
      return
      ;;
  esac
  local library="-p --at --codepage --help"
  local options
  case $subcommand in
    ls) options="$library -l --long --json -0 --null" ;;
    info | check) options="$library --json" ;;
    cat | replace | rm | mv | compact) options=$library ;;
    extract) options="$library -C --directory --overwrite -v --verbose" ;;
    scan) options="--all --json --codepage --help" ;;
    add) options="$library --as" ;;
    mount) options="$library -f --foreground -o --version" ;;
    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _zdr zdr
